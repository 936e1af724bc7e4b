#!/usr/bin/env python3
"""Writes a deterministic corpus of plain-text documents for the benchmarks.

The words are made up from syllables and drawn with a Zipf-like frequency curve, a share
of them with the 8-bit letters of code page 1252 (ä ö ü ß; a capital where a word begins a line). A few
large files hold a good part of the text; the rest is spread over many small files in a
tree of directories, at most 100 entries each. The same arguments always give the same
bytes.

On standard output it prints the query words that bench/run.sh uses, as NAME=VALUE lines.
"""

import argparse
import bisect
import itertools
import math
import os
import random
import sys

# The random start value: change it to get another corpus of the same shape.
RNG_START = 20240917

VOCABULARY_SIZE = 40_000
ZIPF_EXPONENT = 1.07
EIGHT_BIT_SHARE = 0.06  # share of the vocabulary with a 1252 letter
LARGE_FILES = 3
LARGE_SHARE = 0.30  # share of the bytes in the large files
FILES_PER_DIRECTORY = 80
WORDS_PER_LINE = 12

CONSONANTS = "bcdfghjklmnprstvwz"
VOWELS = "aeiou"
EIGHT_BIT_SYLLABLES = ["ä", "ö", "ü", "ß", "mä", "lö", "rü", "ße", "tä", "kö", "gü"]
# A word the vocabulary can never hold: syllables always carry a vowel.
ABSENT_WORD = "zqxjkvwt"


def make_vocabulary(rng):
    """VOCABULARY_SIZE distinct words, in rank order (the most frequent first)."""
    words = []
    seen = set()
    while len(words) < VOCABULARY_SIZE:
        syllables = rng.choice((1, 2, 2, 3, 3, 3, 4))
        parts = [rng.choice(CONSONANTS) + rng.choice(VOWELS) + rng.choice(("", "", "n", "r", "s"))
                 for _ in range(syllables)]
        if rng.random() < EIGHT_BIT_SHARE:
            parts[rng.randrange(len(parts))] = rng.choice(EIGHT_BIT_SYLLABLES)
        word = "".join(parts)
        if len(word) < 3 or word.lower() in seen:
            continue
        seen.add(word.lower())
        words.append(word)
    return words


def cumulative_weights():
    total = 0.0
    weights = []
    for rank in range(1, VOCABULARY_SIZE + 1):
        total += 1.0 / rank ** ZIPF_EXPONENT
        weights.append(total)
    return weights


def file_sizes(rng, total_bytes):
    """The sizes of the large files first, then those of the small ones."""
    large = [int(total_bytes * LARGE_SHARE / LARGE_FILES)] * LARGE_FILES
    sizes = list(large)
    remaining = total_bytes - sum(large)
    while remaining > 0:
        size = int(min(64_000, max(200, rng.lognormvariate(math.log(3_000), 1.0))))
        size = min(size, remaining) if remaining > 200 else remaining
        sizes.append(size)
        remaining -= size
    return sizes


def document_text(rng, vocabulary, weights, size):
    """About `size` bytes of text: lines of words, sentences ending in a full stop."""
    lines = []
    length = 0
    while length < size:
        words = rng.choices(vocabulary, cum_weights=weights, k=WORDS_PER_LINE)
        words[0] = words[0].capitalize()
        line = " ".join(words) + ("." if rng.random() < 0.4 else "")
        lines.append(line)
        length += len(line) + 1
    text = "\n".join(lines) + "\n"
    return text.encode("cp1252")[:size]


def relative_path(number, large):
    if large:
        return f"large-{number + 1}.txt"
    group = number // FILES_PER_DIRECTORY
    return os.path.join(f"section-{group // 10:03d}", f"group-{group % 10}", f"doc-{number:06d}.txt")


def pick(vocabulary, first_rank, minimum_length=7):
    """The first plain-ASCII word of at least `minimum_length` letters from `first_rank` on."""
    for word in itertools.islice(vocabulary, first_rank, None):
        if word.isascii() and len(word) >= minimum_length:
            return word.lower()
    raise SystemExit("no word fits")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="directory to write (created; must be empty)")
    parser.add_argument("--megabytes", type=float, default=10.0, help="size of the corpus (10)")
    parser.add_argument("--rng-start", type=int, default=RNG_START,
                        help=f"random start value ({RNG_START})")
    args = parser.parse_args()

    if os.path.exists(args.out) and os.listdir(args.out):
        raise SystemExit(f"{args.out} is not empty")
    rng = random.Random(args.rng_start)
    vocabulary = make_vocabulary(rng)
    weights = cumulative_weights()
    sizes = file_sizes(rng, int(args.megabytes * 1_000_000))

    small_number = 0
    for index, size in enumerate(sizes):
        large = index < LARGE_FILES
        path = os.path.join(args.out, relative_path(index if large else small_number, large))
        if not large:
            small_number += 1
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(document_text(rng, vocabulary, weights, size))

    common = pick(vocabulary, 30)
    rare = pick(vocabulary, 20_000)
    print(f"FILES={len(sizes)}")
    print(f"COMMON_WORD={common}")
    print(f"RARE_WORD={rare}")
    print(f"PREFIX={pick(vocabulary, 300)[:4]}")
    print(f"ABSENT_WORD={ABSENT_WORD}")
    assert ABSENT_WORD not in {w.lower() for w in vocabulary}
    return 0


if __name__ == "__main__":
    sys.exit(main())
