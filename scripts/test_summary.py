#!/usr/bin/env python3
"""Counts what one ctest run did, from the JUnit file it wrote (ctest --output-junit).

Prints one line, "TOTAL PASSED FAILED SKIPPED", then one line per skipped test:
"name<TAB>reason" (the message the test gave when it skipped itself).
"""
import sys
import xml.etree.ElementTree as ET


def skip_reason(case):
    out = case.findtext("system-out") or ""
    lines = [line.strip() for line in out.splitlines()]
    # GoogleTest: "file:line: Skipped" and the test's own words on the next line.
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines) and lines[i + 1]:
            return lines[i + 1]
    # A script's own word (exit code 77), or ctest's reason.
    for line in reversed(lines):
        if line.lower().startswith(("skip", "skipped")):
            return line
    skipped = case.find("skipped")
    if skipped is not None and skipped.get("message"):
        return skipped.get("message")
    return "no reason given"


def main(path):
    root = ET.parse(path).getroot()
    cases = root.iter("testcase")
    total = passed = failed = 0
    skipped = []
    for case in cases:
        total += 1
        status = case.get("status", "")
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
        elif status in ("notrun", "disabled") or case.find("skipped") is not None:
            skipped.append((case.get("name", "?"), skip_reason(case)))
        else:
            passed += 1
    print(total, passed, failed, len(skipped))
    for name, reason in skipped:
        print(f"{name}\t{reason}")


if __name__ == "__main__":
    main(sys.argv[1])
