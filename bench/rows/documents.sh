# Rows of bench/run.sh for the document reader: the text of PDF files beside pdftotext
# (poppler-utils) on the same files, and the cost of reading UTF-8 text as code page
# 1252 in a build of the Linux kernel's Documentation/ (--kernel DIR), beside the same
# build reading every document byte for byte (--raw-documents).
# Sourced by bench/run.sh, which provides the helpers and variables used here.

section "Documents"
documents_lists=$results/documents-lists
mkdir -p "$documents_lists"
cp data/no_index_words.txt "$documents_lists/"

# ---- PDF: eight PDF files of some 170 pages each, made once from the 10 MB corpus's text
# with groff and ps2pdf (ghostscript).
pdf_dir=$bench_dir/pdf
pdf_stamp="$generator_sum-pdf-1"
if [ "$(cat "$pdf_dir.stamp" 2>/dev/null)" != "$pdf_stamp" ]; then
  rm -rf "$pdf_dir"
  mkdir -p "$pdf_dir"
  echo "Writing the PDF corpus ..." >&2
  python3 - "$bench_dir/scale-10" "$pdf_dir" <<'PY'
import os, sys
source, out = sys.argv[1], sys.argv[2]
text = []
for root, _, files in sorted(os.walk(source)):
    for name in sorted(files):
        with open(os.path.join(root, name), encoding="latin-1") as f:
            text.extend(f.read().splitlines())
per_file = 512 * 1024
chunk, size, number = [], 0, 0
for line in text:
    # groff: a line that begins with '.' or '\'' is a request; '\' starts an escape.
    chunk.append("\\&" + line.replace("\\", "\\e"))
    size += len(line) + 1
    if size >= per_file:
        with open(os.path.join(out, "book-%d.ms" % number), "w", encoding="latin-1") as f:
            f.write(".LP\n" + "\n".join(chunk) + "\n")
        chunk, size, number = [], 0, number + 1
        if number == 8:
            break
PY
  for ms in "$pdf_dir"/*.ms; do
    groff -ms -Tps "$ms" >"${ms%.ms}.ps"
    ps2pdf "${ms%.ms}.ps" "${ms%.ms}.pdf"
    rm -f "$ms" "${ms%.ms}.ps"
  done
  echo "$pdf_stamp" >"$pdf_dir.stamp"
fi
{
  head -11 data/file_extensions_for_index.txt
  printf '%s\r\n' '*.PDF'
} >"$documents_lists/file_extensions_for_index.txt"
pdf_index=$results/pdf.qlx
pdf_pages=$(for f in "$pdf_dir"/*.pdf; do pdfinfo "$f" | awk '/^Pages:/ { print $2 }'; done |
  awk '{ s += $1 } END { print s }')
# pdftotext runs once per file (as a build reads each once); with files this size its
# start-up is a small part of the time.
compare "cli build of PDF files / pdftotext of each" "<= 1.2" \
  "$(ls "$pdf_dir"/*.pdf | wc -l) files, $pdf_pages pages; the build also extracts and saves the words" \
  "$cli" build "$pdf_dir" -o "$pdf_index" --lists "$documents_lists" -- \
  sh -c 'for f in "$0"/*.pdf; do pdftotext "$f" /dev/null; done' "$pdf_dir"
rm -f "$pdf_index"

# ---- UTF-8 text: the kernel's Documentation/ converted, beside it read byte for byte.
if [ -n "$kernel_source" ] && [ -d "$kernel_source/Documentation" ]; then
  {
    head -11 data/file_extensions_for_index.txt
    printf '%s\r\n' '*.C' '*.H' '*.RST' '*.TXT'
  } >"$documents_lists/file_extensions_for_index.txt"
  utf8_index=$results/utf8.qlx
  "$cli" build "$kernel_source/Documentation" -o "$utf8_index" --lists "$documents_lists" \
    >/dev/null 2>&1 || true
  converted=$(grep -rlP '[\x{80}-\x{10FFFF}]' --include='*.rst' --include='*.txt' \
    --include='*.c' --include='*.h' "$kernel_source/Documentation" 2>/dev/null | wc -l || true)
  compare "cli build of Documentation/ / the same with --raw-documents" "<= 1.2" \
    "$("$cli" info "$utf8_index" 2>/dev/null | tail -1); $converted files hold UTF-8" \
    "$cli" build "$kernel_source/Documentation" -o "$utf8_index" --lists "$documents_lists" -- \
    "$cli" build "$kernel_source/Documentation" -o "$utf8_index" --lists "$documents_lists" \
    --raw-documents
  rm -f "$utf8_index"
else
  section "UTF-8 conversion on the kernel's Documentation/: left out (give --kernel DIR)"
fi
