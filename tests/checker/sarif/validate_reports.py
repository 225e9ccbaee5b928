#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
"""rufunari-check's SARIF and JSON reports against the SARIF 2.1.0 schema and
against its own text report: the same findings at the same places, each with
the rule the log lists for it; and the rules against the ones the manual page
and the handbook's page on checking (docs/checking-stories.md) list.

usage: validate_reports.py <rufunari-check> <sarif-schema-2.1.0.json> <rufunari-check.1> <checking-stories.md>
"""
import copy
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema

checker, schema_path, man_path, handbook_path = sys.argv[1:5]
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


RULE_ID = re.compile(r"^RF[0-9]{4}$")
RULE_NAME = re.compile(r"^[a-z0-9]+(-[a-z0-9]+)*$")


def check_rules(name, run0, werror):
    """The rules of the driver and each result's ruleId and ruleIndex into them."""
    rules = run0["tool"]["driver"].get("rules", [])
    ids = [r["id"] for r in rules]
    names = [r.get("name") for r in rules]
    check(rules, f"{name}: the driver lists its rules")
    check(len(set(ids)) == len(ids), f"{name}: rule ids are unique ({ids})")
    check(len(set(names)) == len(names), f"{name}: rule names are unique ({names})")
    check(all(RULE_ID.match(i) for i in ids), f"{name}: rule ids are RF and four digits ({ids})")
    check(all(n and RULE_NAME.match(n) for n in names),
          f"{name}: rule names are lower-case words joined by hyphens ({names})")
    check(all(r.get("shortDescription", {}).get("text") for r in rules),
          f"{name}: every rule has a short description")
    check(all("helpUri" not in r and "help" not in r for r in rules),
          f"{name}: no rule points at a help page")
    used = set()
    for r in run0["results"]:
        index, rule_id = r.get("ruleIndex"), r.get("ruleId")
        ok = isinstance(index, int) and 0 <= index < len(rules) and rules[index]["id"] == rule_id
        check(ok, f"{name}: ruleIndex {index} points at the rule {rule_id} "
                  f"({r['message']['text']})")
        if not ok:
            continue
        used.add(rule_id)
        default = rules[index]["defaultConfiguration"]["level"]
        check(r["level"] == ("error" if werror else default),
              f"{name}: {rule_id}'s result has the level {r['level']}, its rule's is {default}")
    check(used <= set(ids), f"{name}: every rule used is listed")
    return rules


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
    rules = check_rules(name, run0, "--werror" in options)

    json_status, out = run(folder, "--format=json", *options)
    report = json.loads(out)
    check(json_status == status, f"{name}: JSON exit status {json_status} == text {status}")
    got = [((f["file"], f["line"], max(f["column"], 1) if f["line"] else 0, f["severity"], f["message"]),
            [(n["file"], n["line"], max(n["column"], 1) if n["line"] else 0, n["severity"], n["message"])
             for n in f.get("notes", [])]) for f in report["findings"]]
    check(got == expected, f"{name}: JSON findings are the text report's findings")
    sarif_rules = [(r["ruleId"], rules[r["ruleIndex"]]["name"]) for r in run0["results"]]
    json_rules = [(f.get("rule"), f.get("ruleName")) for f in report["findings"]]
    check(json_rules == sarif_rules,
          f"{name}: each JSON finding names the rule of its SARIF result\n"
          f"  json  {json_rules}\n  sarif {sarif_rules}")
    check(report["errors"] == sum(1 for (item, _) in expected if item[3] == "error"),
          f"{name}: JSON error count")
    return log, report


with tempfile.TemporaryDirectory() as tmp:
    clean = os.path.join(tmp, "clean")
    write_story(clean, {d: "F0101\nyes\nno\nG4\nZ\n" for d in range(1, 8)})
    log, report = check_folder("clean story", clean)
    clean_rules = log["runs"][0]["tool"]["driver"]["rules"]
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
    # And a misspelt sound, with the sound meant beside it.
    write_story(faults, {0: "A01\nG三\nEbells.wav\n", 1: "J101\nB1011\nL31\n",
                         2: "F0201\nup\ndown\nG1\n",
                         3: "L11\nF0102\nyes\nno\nK10101\nG1\nG2\nG3\nG4\nZ\n"})
    open(os.path.join(faults, "snd", "bell.wav"), "wb").close()
    log, report = check_folder("faulty story", faults)
    json_fixes = [f["fixes"] for f in report["findings"] if "fixes" in f]
    check(json_fixes == [[{"description": "did you mean bell.wav?", "line": 3, "column": 2,
                           "length": 9, "replacement": "bell.wav"}]],
          f"faulty story: the JSON report carries the same fix ({json_fixes})")
    fixes = [r["fixes"] for r in log["runs"][0]["results"] if "fixes" in r]
    check(fixes == [[{"description": {"text": "did you mean bell.wav?"},
                      "artifactChanges": [{
                          "artifactLocation": {"uri": "ibent/00", "uriBaseId": "APPFOLDER"},
                          "replacements": [{
                              "deletedRegion": {"startLine": 3, "startColumn": 2,
                                                "endColumn": 11},
                              "insertedContent": {"text": "bell.wav"}}]}]}]],
          f"faulty story: the misspelt sound's fix puts bell.wav in place of its name ({fixes})")
    used = {r["ruleId"] for r in log["runs"][0]["results"]}
    check(len(used) >= 5, f"faulty story: findings of several rules ({sorted(used)})")
    levels = {r["level"] for r in log["runs"][0]["results"]}
    check({"error", "warning"} <= levels, f"faulty story: errors and warnings ({levels})")
    check(any("relatedLocations" in r for r in log["runs"][0]["results"]),
          "faulty story: notes become related locations")
    log, _ = check_folder("faulty story with --werror", faults, "--werror")
    check({r["level"] for r in log["runs"][0]["results"]} == {"error"},
          "--werror: every result an error")

    # A rule keeps its index from run to run: the catalogue does not depend on the
    # story or on what was found.
    check(log["runs"][0]["tool"]["driver"]["rules"] == clean_rules,
          "the clean and the faulty story list the same rules")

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
    broken = copy.deepcopy(log)
    broken["runs"][0]["tool"]["driver"]["rules"][0]["shortDescripton"] = {"text": "typo"}
    check(not validator.is_valid(broken), "the schema rejects a rule property SARIF does not define")
    broken = copy.deepcopy(log)
    broken["runs"][0]["tool"]["driver"]["rules"][0]["defaultConfiguration"]["level"] = "fatal"
    check(not validator.is_valid(broken), "the schema rejects a rule level SARIF does not define")
    broken = copy.deepcopy(log)
    broken["runs"][0]["tool"]["driver"]["rules"][0]["shortDescription"] = {"markdown": "*x*"}
    check(not validator.is_valid(broken), "the schema rejects a description without text")
    broken = copy.deepcopy(log)
    broken["runs"][0]["results"][0]["ruleIndex"] = -2
    check(not validator.is_valid(broken), "the schema rejects a ruleIndex below -1")

# The manual page and the handbook list every rule with its name and level, and no
# other: an author looks a finding's id up there.
catalogue = [(r["id"], r["name"], r["defaultConfiguration"]["level"]) for r in clean_rules]
with open(man_path, encoding="utf-8") as f:
    man = f.read().splitlines()
man_rules = []
for i, line in enumerate(man):
    m = re.match(r'^\.B "(RF[0-9]{4}) ([a-z0-9\\-]+)"$', line)
    if m:
        level = re.match(r"^\((error|warning)\) ", man[i + 1])
        man_rules.append((m[1], m[2].replace("\\-", "-"), level and level[1]))
check(man_rules == catalogue, f"the manual page lists the rules\n  man  {man_rules}\n  sarif {catalogue}")
with open(handbook_path, encoding="utf-8") as f:
    handbook_rules = re.findall(r"^\| `(RF[0-9]{4})` \| `([a-z0-9-]+)` \| (error|warning) \|",
                              f.read(), re.MULTILINE)
check(handbook_rules == catalogue,
      f"the handbook lists the rules\n  handbook {handbook_rules}\n  sarif  {catalogue}")

print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
