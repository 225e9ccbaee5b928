#!/usr/bin/env python3
"""rufunari-check's SARIF and JSON reports against the SARIF 2.1.0 schema and
against its own text report: the same findings at the same places.

usage: validate_reports.py <rufunari-check> <sarif-schema-2.1.0.json>
"""
import copy
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema

checker, schema_path = sys.argv[1], sys.argv[2]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
validator = jsonschema.Draft7Validator(schema)
failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAIL:", what)


def write_story(root, events):
    for sub in ("ibent", "img", "snd"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    for n in range(11):
        text = events.get(n, "Z\n")
        with open(os.path.join(root, "ibent", "%02d" % n), "wb") as f:
            f.write(text.replace("\n", "\r\n").encode("cp932"))


def run(folder, *options):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    p = subprocess.run([checker, *options, folder], capture_output=True, env=env)
    return p.returncode, p.stdout.decode("utf-8")


TEXT_LINE = re.compile(r"^(?P<file>[^:]+)(?::(?P<line>\d+):(?P<column>\d+))?: "
                       r"(?P<level>error|warning|note): (?P<message>.*)$")


def text_findings(folder, *options):
    """Top-level findings of the text report, as (file, line, column, level, message)."""
    status, out = run(folder, "--quiet", *options)
    found = []
    for line in out.splitlines():
        m = TEXT_LINE.match(line)
        if not m:
            continue
        item = (m["file"], int(m["line"] or 0), int(m["column"] or 0), m["level"],
                m["message"].removesuffix(" [--werror]"))
        if m["level"] == "note":
            found[-1][1].append(item)
        else:
            found.append((item, []))
    return status, found


def sarif_place(location):
    physical = location["physicalLocation"]
    region = physical.get("region", {})
    line = region.get("startLine", 0)
    return (physical["artifactLocation"]["uri"], line, region.get("startColumn", 1) if line else 0)


def check_folder(name, folder, *options):
    status, expected = text_findings(folder, *options)

    sarif_status, out = run(folder, "--format=sarif", *options)
    log = json.loads(out)
    errors = sorted(validator.iter_errors(log), key=lambda e: list(e.path))
    for e in errors:
        print("  schema:", "/".join(map(str, e.path)), e.message)
    check(not errors, f"{name}: the SARIF log is valid SARIF 2.1.0")
    check(sarif_status == status, f"{name}: SARIF exit status {sarif_status} == text {status}")
    run0 = log["runs"][0]
    base = run0["originalUriBaseIds"]["APPFOLDER"]["uri"]
    check(base == "file://" + os.path.realpath(folder) + "/" or base.endswith("/"),
          f"{name}: the base URI names the folder as a directory ({base})")
    got = []
    for r in run0["results"]:
        place = sarif_place(r["locations"][0])
        check(r["locations"][0]["physicalLocation"]["artifactLocation"]["uriBaseId"] == "APPFOLDER",
              f"{name}: result locations are relative to the application folder")
        notes = [(*sarif_place(n), "note", n["message"]["text"]) for n in r.get("relatedLocations", [])]
        got.append(((*place, r["level"], r["message"]["text"]), notes))
    check(got == expected, f"{name}: SARIF results are the text report's findings\n"
                           f"  sarif {got}\n  text  {expected}")

    json_status, out = run(folder, "--format=json", *options)
    report = json.loads(out)
    check(json_status == status, f"{name}: JSON exit status {json_status} == text {status}")
    got = [((f["file"], f["line"], max(f["column"], 1) if f["line"] else 0, f["severity"], f["message"]),
            [(n["file"], n["line"], max(n["column"], 1) if n["line"] else 0, n["severity"], n["message"])
             for n in f.get("notes", [])]) for f in report["findings"]]
    check(got == expected, f"{name}: JSON findings are the text report's findings")
    check(report["errors"] == sum(1 for (item, _) in expected if item[3] == "error"),
          f"{name}: JSON error count")
    return log, report


with tempfile.TemporaryDirectory() as tmp:
    clean = os.path.join(tmp, "clean")
    write_story(clean, {d: "F0101\nyes\nno\nG4\nZ\n" for d in range(1, 8)})
    log, report = check_folder("clean story", clean)
    check(log["runs"][0]["results"] == [], "clean story: no results")
    days = report["endings"]["days"]
    check([d["highest"] for d in days] == [4 * d for d in range(1, 8)],
          "clean story: each day's highest score in the JSON report")
    check([e["reachable"] for e in report["endings"]["normal"]] == [True, True, True],
          "clean story: every ending reachable")

    faults = os.path.join(tmp, "faults")
    # A missing scene, a number field that is not one, a short sprite set, a flag
    # set and never tested, a choice whose block runs past the end of the file, a
    # branch inside a block (with a note where it stands).
    write_story(faults, {0: "A01\nG三\n", 1: "J101\nB1011\nL31\n", 2: "F0201\nup\ndown\nG1\n",
                         3: "L11\nF0102\nyes\nno\nK10101\nG1\nG2\nG3\nG4\nZ\n"})
    log, _ = check_folder("faulty story", faults)
    levels = {r["level"] for r in log["runs"][0]["results"]}
    check({"error", "warning"} <= levels, f"faulty story: errors and warnings ({levels})")
    check(any("relatedLocations" in r for r in log["runs"][0]["results"]),
          "faulty story: notes become related locations")
    log, _ = check_folder("faulty story with --werror", faults, "--werror")
    check({r["level"] for r in log["runs"][0]["results"]} == {"error"},
          "--werror: every result an error")

    # The schema itself has teeth: a misspelt property and an unknown level fail.
    broken = copy.deepcopy(log)
    broken["runs"][0]["results"][0]["ruleID"] = "typo"
    check(not validator.is_valid(broken), "the schema rejects a property SARIF does not define")
    broken = copy.deepcopy(log)
    broken["runs"][0]["results"][0]["level"] = "fatal"
    check(not validator.is_valid(broken), "the schema rejects a level SARIF does not define")
    broken = copy.deepcopy(log)
    broken["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["region"] = {"startLine": 0}
    check(not validator.is_valid(broken), "the schema rejects line 0")

print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
