#!/usr/bin/env python3
"""ColorizeText's byte path beside Python's str.replace on the same texts, in
one run, and the ratios that the benchmark's cases are judged by, those of
the double clicks (words_bench.cpp) among them.

    versus_python.py BUILD/markup/bench/markup_bench

The texts are made with the benchmark's own generator, and the numbers of
occurrences that both sides find are compared, so that a ratio never compares
different texts.
"""
import json
import statistics
import subprocess
import sys
import time

MILLISECOND = {"ns": 1e6, "us": 1e3, "ms": 1, "s": 1e-3}
BIG = 16 << 20
ADVERSARIAL = 4 << 20
WORDS = ("of and to in is was that for on with as by at from his her they which unit attack damage armor "
         "health mana spell level nearby enemy target seconds Grants ability").split()


class Random:
    """The benchmark's generator: a 64-bit linear congruential one."""

    def __init__(self):
        self.state = 42

    def below(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % bound


def english_like_text(size):
    random = Random()
    parts, length = [], 0
    while length < size:
        word = "the" if random.below(100) < 2 else WORDS[random.below(len(WORDS))]
        gap = ".\r\n" if random.below(100) < 8 else " "
        parts += (word, gap)
        length += len(word) + len(gap)
    return "".join(parts)[:size]


def python_ms(text, selection, repetitions):
    replacement = "|cFFFF0000" + selection + "|r"
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        result = text.replace(selection, replacement)
        times.append((time.perf_counter() - start) * 1000)
        del result
    return statistics.median(times)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    output = subprocess.run([sys.argv[1], "--benchmark_format=json", "--benchmark_repetitions=5",
                             "--benchmark_report_aggregates_only=true"],
                            check=True, capture_output=True, text=True).stdout
    medians = {}
    for row in json.loads(output)["benchmarks"]:
        if row.get("aggregate_name") == "median":
            milliseconds = row["real_time"] / MILLISECOND[row["time_unit"]]
            medians[row["run_name"]] = (milliseconds, row.get("occurrences"))

    english = english_like_text(BIG)
    python_cases = {
        "BM_Sparse": (english, "the"),
        "BM_Absent": (english, "Frostmourne"),
        "BM_EveryCharacter": ("a" * BIG, "a"),
    }
    print(f"{'case':<22}{'bytes ms':>10}{'Python ms':>11}{'Python/bytes':>14}{'UTF-16/bytes':>14}")
    for case, (text, selection) in python_cases.items():
        ours, occurrences = medians[case + "<char>"]
        if occurrences != text.count(selection):
            sys.exit(f"{case}: the benchmark found {occurrences} occurrences, Python {text.count(selection)}")
        theirs = python_ms(text, selection, 5)
        utf16 = medians[case + "<char16_t>"][0]
        print(f"{case:<22}{ours:>10.2f}{theirs:>11.2f}{theirs / ours:>13.1f}x{utf16 / ours:>13.2f}x")

    print(f"\n{'adversarial case':<22}{'per character, against Absent':>30}")
    for case in ("BM_AdversarialPrefix", "BM_AdversarialSuffix", "BM_AdversarialMiddle", "BM_AdversarialNearMisses"):
        for char in ("char", "char16_t"):
            absent = medians[f"BM_Absent<{char}>"][0] / BIG
            ratio = medians[f"{case}<{char}>"][0] / ADVERSARIAL / absent
            print(f"{case + '<' + char + '>':<32}{ratio:>19.2f}x")

    print(f"\n{'double click':<40}{'ms':>10}{'one scan ms':>13}{'against the scan':>18}")
    for case in medians:
        if case.startswith(("BM_WordAt/", "BM_WordBeside/")):
            clicked = medians[case][0]
            scan = medians["BM_Scan/" + case.split("/", 1)[1].removesuffix("AtTheEnd")][0]
            print(f"{case:<40}{clicked:>10.4f}{scan:>13.3f}{clicked / scan:>17.3g}x")


if __name__ == "__main__":
    main()
