#!/usr/bin/env python3
"""Fails when a class that the system names has a data member whose name does not start with m_.

The classes named with the C prefix (CDictManager, CFileBTree) keep the system's member names, m_
and Hungarian (docs/architecture.md). Passed over: the platform stand-ins (platform/), which keep
the framework's names for what it shows and a trailing underscore for their own; records, whose
data members are all public (CFileBTreeNode, CDictOptions); the structures of an interface, named
in capitals (CHARFORMAT2); static members and nested classes. Each class is reported with its file
and the names that break the rule. Takes the folder that holds the sources.
"""
import os
import pathlib
import re
import sys

from include_reader import sources

root = pathlib.Path(os.path.abspath(sys.argv[1]))
literal = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.DOTALL)
head = re.compile(r"\b(class|struct)\s+(?:\w+\s+)*?(C[A-Z]\w*)(?!::)\s*(?:final\s*)?(?::[^;{()]*)?\{")
access = re.compile(r"^\s*(public|private|protected|signals|Q_SIGNALS)(?:\s+(?:slots|Q_SLOTS))?"
                    r"\s*:(?!:)")
macro = re.compile(r"^\s*[A-Z][A-Z0-9_]*(\s*\([^()]*\))?\s+(?=\S)")
# What follows a type: a name, as pointer or reference, with array bounds and an initializer.
declarator = re.compile(r"\s*[*&]*\s*[A-Za-z_]\w*\s*(?:\[[^\]]*\]\s*)*(?:[={].*)?",
                        re.DOTALL)
skipped = re.compile(r"^\s*(?:using|typedef|friend|static_assert|template|enum|class|struct|union"
                     r"|static|inline\s+static|constexpr\s+static)\b")


def blank(text):
    return literal.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)


def closing(text, start):
    """The index just after the brace that closes the one at start."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
            depth -= 1
            if depth == 0:
                return index + 1
    return len(text)


def statements(body):
    """The declarations at the top of a class body, with brace blocks that belong to them (an
    initializer, an enum) kept as {} and function bodies dropped."""
    current, index = "", 0
    while index < len(body):
        char = body[index]
        if char == "{":
            end = closing(body, index)
            following = body[end:].lstrip()
            if following.startswith((";", ",")) or re.search(r"[\w>]\s*$", current) and \
                    not re.search(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?"
                                  r"(?:final\s*)?$", current):
                current += "{}"
            else:
                current = ""
            index = end
            continue
        if char == ";":
            yield current
            current = ""
        else:
            current += char
        index += 1


def members(statements, public):
    """(name, public) for each data member declared by the statements, public as they start."""
    for statement in statements:
        text = statement
        # Access specifiers and macros (Q_OBJECT, Q_DISABLE_COPY(X)) in any order before the
        # declaration. A word in capitals before a declarator alone is its type (COLORREF, UINT).
        while True:
            specifier = access.match(text)
            if specifier is not None:
                public = specifier.group(1) == "public"
                text = text[specifier.end():]
                continue
            word = macro.match(text)
            if word is None or (word.group(1) is None and declarator.fullmatch(text[word.end():])):
                break
            text = text[word.end():]
        name = member_name(text.strip())
        if name is not None:
            yield name, public


def member_name(text):
    if not text or skipped.match(text) or "operator" in text:
        return None
    while True:
        stripped = re.sub(r"<[^<>]*>", "", text)
        if stripped == text:
            break
        text = stripped
    text = re.split(r"=|\{|(?<!:):(?!:)", text)[0]
    if "(" in text or "~" in text:
        return None
    text = re.sub(r"\[[^\]]*\]", "", text).strip()
    names = re.findall(r"[A-Za-z_]\w*", text)
    if len(names) < 2:  # a declaration has a type and a name
        return None
    return names[-1]


found = []
for path in sources(root):
    relative = path.relative_to(root)
    if relative.parts[0] in ("build", "tests", "bench", "platform"):
        continue
    text = blank(path.read_text(encoding="utf-8", errors="replace"))
    for match in head.finditer(text):
        kind, name = match.groups()
        if name.isupper():
            continue
        start = match.end() - 1
        body = text[start + 1:closing(text, start) - 1]
        declared = list(members(statements(body), kind == "struct"))
        if all(public for _, public in declared):
            continue
        wrong = sorted({member for member, _ in declared if not member.startswith("m_")})
        if wrong:
            found.append(f"{relative}: {name}: {', '.join(wrong)}")
if found:
    print("classes named with C whose data members do not start with m_:")
    print("\n".join(found))
    sys.exit(1)
