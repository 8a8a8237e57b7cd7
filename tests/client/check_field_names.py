#!/usr/bin/env python3
"""Checks the command and field names the client uses against the command definitions: every
CMD_* the sources name is a command of command.xml; every field set on a request or read from
an answer is named by a FIELD_* constant, exists in command.xml and has the type the call sets
or reads. A request's fields are checked against the command of the SetCommand before them; an
answer's against the command its ON_PROTOCOL_EVENT handler takes, else against any command.

usage: check_field_names.py command.xml ZyCommands.h source-folder..."""
import os
import re
import sys
import xml.etree.ElementTree as ET

SETTERS = {"SetUint8": "uint8", "SetUint16": "uint16", "SetUint32": "uint32", "SetUint64": "uint64",
           "SetString": "string", "SetBinary": "binary"}
READERS = {"GetField": "scalar", "GetFieldInt": "scalar", "GetFieldString": "scalar", "HasField": "any",
           "GetGroup": "binary"}
PSEUDO = {"EVT_TRANSPORT_ERROR", "EVT_OFFLINE", "CMD_ANY"}
CALL = re.compile(r"\b(%s)\(\s*([A-Za-z_]\w*|\"[^\"]*\")" % "|".join(list(SETTERS) + list(READERS)))


def load_definitions(path):
    # The source file is UTF-8 under a GBK declaration (it is installed as GBK).
    text = open(path, encoding="utf-8").read()
    root = ET.fromstring(re.sub(r"^<\?xml[^>]*\?>", "", text))
    commands = {}
    for c in root.iter("command"):
        fields = {"request": {}, "response": {}}
        for part in fields:
            node = c.find(part)
            for f in node.iter("field") if node is not None else []:
                fields[part][f.text.strip()] = f.get("type")
        commands[int(c.get("id"), 16)] = fields
    return commands


def load_names(path):
    text = open(path, encoding="utf-8").read()
    codes = {n: int(v, 16) for n, v in re.findall(r"\b((?:CMD|EVT)_\w+)\s*=\s*(0x[0-9A-Fa-f]+)", text)}
    fields = dict(re.findall(r"constexpr char (FIELD_\w+)\[\] = \"([^\"]*)\"", text))
    return codes, fields


def sources(folders):
    for folder in folders:
        for base, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(base, name)


def handler_bodies(text, handlers):
    """(start, end, command) of the bodies of the handlers the file's maps route."""
    spans = []
    for name, command in handlers.items():
        for m in re.finditer(r"::%s\([^)]*\)[^{;]*\{" % name, text):
            depth, i = 1, m.end()
            while depth and i < len(text):
                depth += {"{": 1, "}": -1}.get(text[i], 0)
                i += 1
            spans.append((m.end(), i, command))
    return spans


def check(commands, codes, fields, paths):
    failures = []
    texts = {p: open(p, encoding="utf-8").read() for p in paths}
    handlers = {}
    for text in texts.values():
        for command, name in re.findall(r"ON_PROTOCOL_EVENT\(\s*(\w+)\s*,\s*(\w+)\s*\)", text):
            handlers[name] = command
    for path, text in texts.items():
        where = lambda pos: "%s:%d" % (path, text.count("\n", 0, pos) + 1)
        for m in re.finditer(r"\b((?:CMD|EVT)_[A-Z0-9_]+)\b", text):
            name = m.group(1)
            if name in PSEUDO:
                continue
            if name not in codes:
                failures.append("%s: %s is not a command code of ZyCommands.h" % (where(m.start()), name))
            elif codes[name] not in commands:
                failures.append("%s: %s (0x%04X) is not in command.xml" % (where(m.start()), name, codes[name]))
        spans = handler_bodies(text, handlers)
        for m in CALL.finditer(text):
            call, arg = m.group(1), m.group(2)
            if arg.startswith('"'):
                failures.append("%s: %s(%s): a field is named by its FIELD_* constant" % (where(m.start()), call, arg))
                continue
            if not arg.startswith("FIELD_"):
                continue
            if arg not in fields:
                failures.append("%s: %s is not a field name of ZyCommands.h" % (where(m.start()), arg))
                continue
            field = fields[arg]
            if call in SETTERS:
                before = re.findall(r"SetCommand\(\s*(\w+)\s*\)", text[: m.start()])
                scope = [codes.get(before[-1])] if before else list(commands)
                part, wanted = "request", SETTERS[call]
            else:
                owners = [codes.get(c) for s, e, c in spans if s <= m.start() < e]
                scope = owners or list(commands)
                part, wanted = "response", READERS[call]
            types = [commands[c][part][field] for c in scope if c in commands and field in commands[c][part]]
            ok = any(wanted == "any" or t == wanted or (wanted == "scalar" and t != "binary") for t in types)
            if not ok:
                failures.append("%s: %s(%s \"%s\") reads or sets %s, command.xml has %s" %
                                (where(m.start()), call, arg, field, wanted, types or "no such %s field" % part))
    return failures


def main():
    definitions, header, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    commands = load_definitions(definitions)
    codes, fields = load_names(header)
    paths = list(sources(folders))
    failures = check(commands, codes, fields, paths)
    for f in failures:
        print("FAIL", f)
    print("%d files checked, %d failures" % (len(paths), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
