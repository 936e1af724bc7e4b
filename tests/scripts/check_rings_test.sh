#!/usr/bin/env bash
# scripts/check-rings.sh over a small tree of its own, clean and with one upward include
# planted in each form: it passes the clean tree and names the planted line.
# Usage: tests/scripts/check_rings_test.sh CHECK_RINGS_SCRIPT
set -euo pipefail
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# The clean tree: includes that run down in both forms, a system header beside them.
clean=$root/clean
mkdir -p "$clean"/{support,search_aids,core,persistence}
printf '#pragma once\n#include <string>\n' >"$clean/support/text.h"
printf '#pragma once\n#include "support/text.h"\n' >"$clean/search_aids/aids.h"
printf '#pragma once\n#include "search_aids/aids.h"\n' >"$clean/persistence/line.h"
printf '#include "core/build.h"\n#include <support/text.h>\n#include <sys/stat.h>\n' \
  >"$clean/core/build.cpp"
printf '#pragma once\n#include <persistence/line.h>\n' >"$clean/core/build.h"

# Each case: a name, the file that gets a line, the line, and what the check says.
cases=(
  "clean tree||| every include runs down a ring"
  "quoted upward include|support/text.h|#include \"core/build.h\"|support/text.h:3: support/ includes \"core/build.h\", which is not below it"
  "angled upward include|support/text.h|#include <core/build.h>|support/text.h:3: support/ includes <core/build.h>, which is not below it"
  "the search aids include the index file|search_aids/aids.h|#include \"persistence/line.h\"|search_aids/aids.h:3: search_aids/ includes \"persistence/line.h\", which is not below it"
  "angled include of a sibling|persistence/line.h|#  include <documents/reader.h>|persistence/line.h:3: persistence/ includes <documents/reader.h>, which is not below it"
)
failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name file line expected <<<"$row"
  tree=$root/tree
  rm -rf "$tree"
  cp -r "$clean" "$tree"
  [ -z "$file" ] || echo "$line" >>"$tree/$file"
  status=0
  output=$("$check" "$tree" 2>&1) || status=$?
  if [ -z "$file" ]; then want=0; else want=1; fi
  if [ "$status" -ne "$want" ] || [[ $output != *"$expected"* ]]; then
    echo "FAIL $name: exit $status (want $want), said:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "check-rings: ${#cases[@]} cases pass"
