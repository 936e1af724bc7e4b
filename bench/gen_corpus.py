#!/usr/bin/env python3
"""Writes deterministic corpora of plain-text documents for the benchmarks.

Made-up words (syllables, a share of them with the code page 1252 letters ä ö ü ß) are
drawn with a Zipf-like frequency curve. The same arguments always give the same bytes.

Shapes (--shape):
  mixed  a few large files holding a good part of the text and many small ones in a
         tree of directories; --megabytes sets the size (up to about 50 MB before the
         index's 5,000,000 word rows would fill).
  fill   the mixed shape, with the pathological document among the small files, written
         until its index fills the EntryTable to exactly 5,000,000 rows (fewer than
         50,000 documents); the last document is cut at the word that makes the last
         row. --megabytes is not used.
  scale  documents of 1 MB, each with a vocabulary of its own of 2,000 words drawn from
         a common one of 100,000, so that the rows stay below the table's capacity up
         to 2 GB; --megabytes from 10 to 2048.
  special  three single files: pathological.txt (20,000 distinct words, then a million
         repeats of them), ordinary.txt (ordinary text of the same size) and
         deep-hit.txt (100 MB without the word HIT_WORD, then that word).

On standard output it prints the words bench/run.sh uses as NAME=VALUE lines.
"""

import argparse
import bisect
import itertools
import math
import os
import random
import re
import sys

# The random start value: change it to get another corpus of the same shape.
RNG_START = 20240917

CONSONANTS = "bcdfghjklmnprstvwz"
VOWELS = "aeiou"
EIGHT_BIT_SYLLABLES = ["ä", "ö", "ü", "ß", "mä", "lö", "rü", "ße", "tä", "kö", "gü"]
EIGHT_BIT_SHARE = 0.06  # share of the vocabulary with a 1252 letter
ZIPF_EXPONENT = 1.07
WORDS_PER_LINE = 12
FILES_PER_DIRECTORY = 80

# Words the vocabularies never hold: syllables never carry a q.
ABSENT_WORD = "zqxjkvwt"
HIT_WORD = "quillhit"

# The index's capacities and rules, as the build applies them.
ENTRY_CAPACITY = 5_000_000
DOCUMENT_CAPACITY = 50_000
DOCUMENT_WORD_CAPACITY = 20_000
WORD_LENGTH_MAX = 30
WORD_LENGTH_MIN = 3

# mixed / fill
MIXED_VOCABULARY = 40_000
LARGE_FILES = 3
LARGE_SHARE = 0.30
FILL_LARGE_BYTES = 1_500_000

# scale
SCALE_VOCABULARY = 100_000
SCALE_DOCUMENT_BYTES = 1_000_000
SCALE_DOCUMENT_VOCABULARY = 2_000
SCALE_SHARED_HEAD = 300
SCALE_FILES_PER_DIRECTORY = 50

# special
PATHOLOGICAL_DISTINCT = 20_000
PATHOLOGICAL_REPEATS = 1_000_000
ORDINARY_VOCABULARY = 5_000
DEEP_HIT_BYTES = 100_000_000

WORD_BYTES = set(b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
WORD_BYTES |= {171, 196, 203, 214, 216, 220, 223, 228, 246, 248, 252}
# A run of word bytes and dropped bytes ('.' and 31) is one word without the dropped ones.
WORD_RUN = re.compile(
    b"[" + b"".join(re.escape(bytes([b])) for b in sorted(WORD_BYTES)) + rb"\.\x1f]+")
FOLD = bytes((b - 32) if (97 <= b <= 122 or 224 <= b <= 251) else b for b in range(256))


def make_vocabulary(rng, size):
    """`size` distinct words, in rank order (the most frequent first)."""
    words = []
    seen = set()
    while len(words) < size:
        syllables = rng.choice((1, 2, 2, 3, 3, 3, 4))
        parts = [rng.choice(CONSONANTS) + rng.choice(VOWELS) + rng.choice(("", "", "n", "r", "s"))
                 for _ in range(syllables)]
        if rng.random() < EIGHT_BIT_SHARE:
            parts[rng.randrange(len(parts))] = rng.choice(EIGHT_BIT_SYLLABLES)
        word = "".join(parts)
        if len(word) < 3 or word in seen:
            continue
        seen.add(word)
        words.append(word)
    return words


def zipf_weights(size):
    total = 0.0
    weights = []
    for rank in range(1, size + 1):
        total += 1.0 / rank ** ZIPF_EXPONENT
        weights.append(total)
    return weights


CAPITALS = {c: c.upper() for c in "abcdefghijklmnopqrstuvwxyzäöü"}


def capitalised(word):
    """The word with a capital first letter (ß has none and stays as it is)."""
    return CAPITALS.get(word[0], word[0]) + word[1:]


def text_of(rng, words, weights, size):
    """About `size` bytes (exactly, cut at the end) of lines of words, some sentences
    ending in a full stop; a capital where a line begins."""
    count = max(WORDS_PER_LINE, size // 6)
    drawn = rng.choices(words, cum_weights=weights, k=count)
    lines = []
    length = 0
    for start in range(0, count, WORDS_PER_LINE):
        line_words = drawn[start:start + WORDS_PER_LINE]
        line_words[0] = capitalised(line_words[0])
        line = " ".join(line_words) + ("." if rng.random() < 0.4 else "")
        lines.append(line)
        length += len(line) + 1
        if length >= size:
            break
    data = ("\n".join(lines) + "\n").encode("cp1252")
    while len(data) < size:  # rare: the draw was too short
        data += text_of(rng, words, weights, size - len(data))
    return data[:size]


class RowCounter:
    """The rows the build gives a document: its name words, then the distinct words of
    its content in the order they first occur, as the stop words and the 20,000-word
    rule of the build leave them."""

    def __init__(self, stop_words):
        self.stop_words = stop_words

    def words(self, data):
        for match in WORD_RUN.finditer(data):
            word = match.group().replace(b".", b"").replace(b"\x1f", b"")[:WORD_LENGTH_MAX]
            if len(word) >= WORD_LENGTH_MIN:
                yield word.translate(FOLD), match.end()

    def rows(self, name, data, limit=None):
        """(rows, cut): the rows of the document, and when `limit` is reached first, the
        length of the content that gives exactly `limit` rows (else None)."""
        seen = set()
        rows = 0
        stem = name[:-4] if len(name) > 4 else b""
        for part, where in itertools.chain(((w, None) for w, _ in self.words(stem)),
                                           self.words(data)):
            if part in self.stop_words:
                continue
            if len(seen) < DOCUMENT_WORD_CAPACITY:
                if part in seen:
                    continue
                seen.add(part)
            rows += 1
            if limit is not None and rows == limit:
                return rows, (where if where is not None else 0)
        if not seen and b"FAKE" not in self.stop_words:
            rows += 1
        return rows, None


def read_stop_words(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    return {line[:WORD_LENGTH_MAX].translate(FOLD) for line in lines[6:]}


def mixed_sizes(rng, total_bytes):
    """The sizes of the large files first, then those of the small ones."""
    large = [int(total_bytes * LARGE_SHARE / LARGE_FILES)] * LARGE_FILES
    sizes = list(large)
    remaining = total_bytes - sum(large)
    while remaining > 0:
        sizes.append(min(small_size(rng), remaining))
        remaining -= sizes[-1]
    return sizes


def small_size(rng):
    return int(min(64_000, max(200, rng.lognormvariate(math.log(3_000), 1.0))))


def small_path(number):
    group = number // FILES_PER_DIRECTORY
    return os.path.join(f"section-{group // 10:03d}", f"group-{group % 10}",
                        f"doc-{number:06d}.txt")


def write_file(root, relative, data):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def pathological_text(rng, vocabulary):
    """20,000 distinct words, then a million words drawn from them at random."""
    distinct = rng.sample(vocabulary, PATHOLOGICAL_DISTINCT)
    repeats = rng.choices(distinct, k=PATHOLOGICAL_REPEATS)
    words = distinct + repeats
    lines = (" ".join(words[i:i + WORDS_PER_LINE]) for i in range(0, len(words), WORDS_PER_LINE))
    return ("\n".join(lines) + "\n").encode("cp1252")


def pick(vocabulary, first_rank, minimum_length=7):
    """The first plain-ASCII word of at least `minimum_length` letters from `first_rank` on."""
    for word in itertools.islice(vocabulary, first_rank, None):
        if word.isascii() and len(word) >= minimum_length:
            return word
    raise SystemExit("no word fits")


def write_mixed(rng, out, megabytes):
    vocabulary = make_vocabulary(rng, MIXED_VOCABULARY)
    weights = zipf_weights(MIXED_VOCABULARY)
    sizes = mixed_sizes(rng, int(megabytes * 1_000_000))
    for index, size in enumerate(sizes):
        relative = f"large-{index + 1}.txt" if index < LARGE_FILES else small_path(index - LARGE_FILES)
        write_file(out, relative, text_of(rng, vocabulary, weights, size))
    return vocabulary, {"FILES": len(sizes)}


def write_fill(rng, out, stop_words):
    vocabulary = make_vocabulary(rng, MIXED_VOCABULARY)
    weights = zipf_weights(MIXED_VOCABULARY)
    counter = RowCounter(stop_words)
    rows = 0
    files = 0
    written = 0
    pathological_at = 200
    number = 0
    while rows < ENTRY_CAPACITY:
        if files < LARGE_FILES:
            relative = f"large-{files + 1}.txt"
            data = text_of(rng, vocabulary, weights, FILL_LARGE_BYTES)
        elif files == LARGE_FILES + pathological_at:
            relative = os.path.join("section-000", "pathological.txt")
            data = pathological_text(rng, vocabulary)
        else:
            relative = small_path(number)
            number += 1
            data = text_of(rng, vocabulary, weights, small_size(rng))
        name = os.path.basename(relative).encode("cp1252")
        doc_rows, cut = counter.rows(name, data, ENTRY_CAPACITY - rows)
        if cut is not None:
            data = data[:cut] + b"\n"
            doc_rows = ENTRY_CAPACITY - rows
        write_file(out, relative, data)
        rows += doc_rows
        files += 1
        written += len(data)
        if files >= DOCUMENT_CAPACITY:
            raise SystemExit("the fill corpus would need more documents than the index holds")
    return vocabulary, {"FILES": files, "ROWS": rows, "BYTES": written}


def write_scale(rng, out, megabytes):
    vocabulary = make_vocabulary(rng, SCALE_VOCABULARY)
    global_weights = zipf_weights(SCALE_VOCABULARY)
    weights = zipf_weights(SCALE_DOCUMENT_VOCABULARY)
    head = vocabulary[:SCALE_SHARED_HEAD]
    total = int(megabytes * 1_000_000)
    number = 0
    while total > 0:
        # The document's own words: the common head, then words of the long tail drawn
        # by their global frequency.
        own = list(head)
        chosen = set(own)
        while len(own) < SCALE_DOCUMENT_VOCABULARY:
            for word in rng.choices(vocabulary, cum_weights=global_weights, k=512):
                if word not in chosen and len(own) < SCALE_DOCUMENT_VOCABULARY:
                    chosen.add(word)
                    own.append(word)
        size = min(SCALE_DOCUMENT_BYTES, total)
        group = number // SCALE_FILES_PER_DIRECTORY
        relative = os.path.join(f"part-{group:04d}", f"doc-{number:06d}.txt")
        write_file(out, relative, text_of(rng, own, weights, size))
        total -= size
        number += 1
    return vocabulary, {"FILES": number}


def write_special(rng, out):
    vocabulary = make_vocabulary(rng, MIXED_VOCABULARY)
    pathological = pathological_text(rng, vocabulary)
    write_file(out, "pathological.txt", pathological)
    ordinary_words = vocabulary[:ORDINARY_VOCABULARY]
    weights = zipf_weights(ORDINARY_VOCABULARY)
    write_file(out, "ordinary.txt", text_of(rng, ordinary_words, weights, len(pathological)))
    # The hit lies DEEP_HIT_BYTES into the file: the same megabyte of text again and
    # again, then the word, then a little more text.
    piece = text_of(rng, ordinary_words, weights, 1_000_000)
    with open(os.path.join(out, "deep-hit.txt"), "wb") as f:
        for _ in range(DEEP_HIT_BYTES // len(piece)):
            f.write(piece)
        f.write(b" " + HIT_WORD.encode() + b" " + piece[:4_000])
    return vocabulary, {"FILES": 3, "HIT_WORD": HIT_WORD,
                        "PATHOLOGICAL_BYTES": len(pathological)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="directory to write (created; must be empty)")
    parser.add_argument("--shape", choices=("mixed", "fill", "scale", "special"), default="mixed")
    parser.add_argument("--megabytes", type=float, default=10.0, help="size of the corpus (10)")
    parser.add_argument("--rng-start", type=int, default=RNG_START,
                        help=f"random start value ({RNG_START})")
    parser.add_argument("--stop-words", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "no_index_words.txt"),
        help="the stop-word file the build will use (for --shape fill)")
    args = parser.parse_args()

    if os.path.exists(args.out) and os.listdir(args.out):
        raise SystemExit(f"{args.out} is not empty")
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.rng_start)
    if args.shape == "mixed":
        vocabulary, facts = write_mixed(rng, args.out, args.megabytes)
    elif args.shape == "fill":
        vocabulary, facts = write_fill(rng, args.out, read_stop_words(args.stop_words))
    elif args.shape == "scale":
        vocabulary, facts = write_scale(rng, args.out, args.megabytes)
    else:
        vocabulary, facts = write_special(rng, args.out)

    facts.update({
        "COMMON_WORD": pick(vocabulary, 30),
        "MIDDLE_WORD": pick(vocabulary, 120),
        "RARE_WORD": pick(vocabulary, 20_000),
        "PREFIX": pick(vocabulary, 300)[:4],
        "ABSENT_WORD": ABSENT_WORD,
    })
    assert ABSENT_WORD not in vocabulary and HIT_WORD not in vocabulary
    for name, value in facts.items():
        print(f"{name}={value}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
