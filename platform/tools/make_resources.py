#!/usr/bin/env python3
"""Compiles a module's resource script into a C++ source holding its resource
and string tables (VN_RESOURCE_TABLE, VN_STRING_TABLE of platform/Module.h).

The script, one statement per line ('#' starts a comment, texts are in double
quotes with the escapes \\" \\\\ \\t \\n; ids are numbers or names, a name
being a bare word or a quoted text):

    LANGUAGE 0x0409                     # for what follows (default neutral)
    STRINGTABLE
      101 "No file given."
    END
    ICON 1 "pictures/app.ico"           # files relative to the script
    CURSOR 2 "pictures/drag.cur"
    BITMAP 3 "pictures/toolbar.bmp"
    RCDATA 4 "data.bin"
    MENU 5
      POPUP "&File"
        MENUITEM "&Open...\\tCtrl+O" 100
        MENUITEM SEPARATOR
        MENUITEM "E&xit" 101 GRAYED      # GRAYED INACTIVE CHECKED MENUBREAK MENUBARBREAK HELP
      END
    END
    TOOLBAR 3 16 15                     # button width and height
      BUTTON 100
      SEPARATOR
    END
    DIALOG 6 0 0 186 95 STYLE 0x80C800C0 CAPTION "About" FONT 8 "MS Shell Dlg"
      CONTROL "OK" 1 "Button" 0x50010001 129 7 50 14   # text id class style x y cx cy
    END
    VERSION 1
      FILEVERSION 1 2 3 4
      PRODUCTVERSION 1 2 3 4
      VALUE "CompanyName" "Vendor"      # in the StringFileInfo block of the language
    END

Everything is stored in the platform's binary forms: icon and cursor files
become their groups (RT_GROUP_ICON, RT_GROUP_CURSOR) and one entry per picture
(numbered from 1 up in the order met), bitmaps lose their file header, menus,
dialogs (DLGTEMPLATE, DS_SETFONT added with FONT), tool bars and version
blocks are laid out as the platform's resource compiler lays them out.

Usage: make_resources.py SCRIPT OUTPUT.cpp [DEPFILE]
"""
import os
import struct
import sys

RT = {"CURSOR": 1, "BITMAP": 2, "ICON": 3, "MENU": 4, "DIALOG": 5, "RCDATA": 10, "GROUP_CURSOR": 12,
      "GROUP_ICON": 14, "VERSION": 16, "TOOLBAR": 241}
MENU_FLAGS = {"GRAYED": 0x1, "INACTIVE": 0x2, "CHECKED": 0x8, "MENUBARBREAK": 0x20, "MENUBREAK": 0x40,
              "HELP": 0x4000}
MF_POPUP = 0x10
MF_END = 0x80
DS_SETFONT = 0x40
CONTROL_ATOMS = {"button": 0x80, "edit": 0x81, "static": 0x82, "listbox": 0x83, "scrollbar": 0x84,
                 "combobox": 0x85}
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"'}


class ScriptError(Exception):
    pass


class Text(str):
    """A token that was quoted."""


def tokens(line, number):
    result = []
    index = 0
    while index < len(line):
        ch = line[index]
        if ch.isspace():
            index += 1
        elif ch == "#":
            break
        elif ch == '"':
            index += 1
            text = ""
            while True:
                if index >= len(line):
                    raise ScriptError(f"line {number}: unterminated text")
                ch = line[index]
                if ch == '"':
                    index += 1
                    break
                if ch == "\\" and index + 1 < len(line):
                    text += ESCAPES.get(line[index + 1], "\\" + line[index + 1])
                    index += 2
                    continue
                text += ch
                index += 1
            result.append(Text(text))
        else:
            end = index
            while end < len(line) and not line[end].isspace() and line[end] != '"':
                end += 1
            result.append(line[index:end])
            index = end
    return result


def number(token, line):
    try:
        return int(token, 0)
    except ValueError:
        raise ScriptError(f"line {line}: a number was expected, not {token!r}")


def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


class Compiler:
    def __init__(self, script):
        self.script = script
        self.folder = os.path.dirname(os.path.abspath(script))
        self.language = 0
        self.resources = []  # (type, name, language, bytes)
        self.strings = []  # (id, text)
        self.dependencies = [os.path.abspath(script)]
        self.next_picture = {RT["ICON"]: 1, RT["CURSOR"]: 1}

    def add(self, kind, name, data):
        self.resources.append((kind, name, self.language, data))

    def read_file(self, name, line):
        path = os.path.join(self.folder, name)
        self.dependencies.append(path)
        try:
            with open(path, "rb") as stream:
                return stream.read()
        except OSError as error:
            raise ScriptError(f"line {line}: {error}")

    def name_of(self, token, line):
        if isinstance(token, Text) or not token[0].isdigit():
            return str(token).upper()
        return number(token, line)

    def compile(self):
        with open(self.script, encoding="utf-8") as stream:
            lines = list(enumerate(stream.read().splitlines(), 1))
        self.lines = iter(lines)
        for line, words in self.statements():
            self.statement(line, words)

    def statements(self):
        for line, text in self.lines:
            words = tokens(text, line)
            if words:
                yield line, words

    def block(self, opening):
        """The statements up to the END of the block opened at line opening."""
        for line, words in self.statements():
            if words[0] == "END":
                return
            yield line, words
        raise ScriptError(f"line {opening}: END missing")

    def statement(self, line, words):
        keyword = words[0].upper()
        if keyword == "LANGUAGE":
            self.language = number(words[1], line)
        elif keyword == "STRINGTABLE":
            for item_line, item in self.block(line):
                self.strings.append((number(item[0], item_line), item[1]))
        elif keyword in ("ICON", "CURSOR"):
            self.picture_group(keyword, self.name_of(words[1], line), self.read_file(words[2], line), line)
        elif keyword == "BITMAP":
            data = self.read_file(words[2], line)
            if data[:2] != b"BM":
                raise ScriptError(f"line {line}: {words[2]} is no bitmap file")
            self.add(RT["BITMAP"], self.name_of(words[1], line), data[14:])
        elif keyword == "RCDATA":
            self.add(RT["RCDATA"], self.name_of(words[1], line), self.read_file(words[2], line))
        elif keyword == "MENU":
            data = struct.pack("<HH", 0, 0) + self.menu_items(line)
            self.add(RT["MENU"], self.name_of(words[1], line), data)
        elif keyword == "TOOLBAR":
            items = [0 if item[0] == "SEPARATOR" else number(item[1], item_line)
                     for item_line, item in self.block(line)]
            data = struct.pack(f"<4H{len(items)}H", 1, number(words[2], line), number(words[3], line), len(items),
                               *items)
            self.add(RT["TOOLBAR"], self.name_of(words[1], line), data)
        elif keyword == "DIALOG":
            self.add(RT["DIALOG"], self.name_of(words[1], line), self.dialog(words, line))
        elif keyword == "VERSION":
            self.add(RT["VERSION"], self.name_of(words[1], line), self.version(line))
        else:
            raise ScriptError(f"line {line}: unknown statement {words[0]}")

    def picture_group(self, keyword, name, data, line):
        is_icon = keyword == "ICON"
        reserved, kind, count = struct.unpack_from("<HHH", data, 0) if len(data) >= 6 else (1, 0, 0)
        if reserved != 0 or kind != (1 if is_icon else 2) or len(data) < 6 + 16 * count:
            raise ScriptError(f"line {line}: no {keyword.lower()} file")
        group = struct.pack("<HHH", 0, kind, count)
        entry_type = RT["ICON"] if is_icon else RT["CURSOR"]
        for index in range(count):
            width, height, colors, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
            image = data[offset:offset + size]
            if len(image) != size:
                raise ScriptError(f"line {line}: picture {index} lies past the end of the file")
            number_ = self.next_picture[entry_type]
            self.next_picture[entry_type] += 1
            if is_icon:
                self.add(entry_type, number_, image)
                group += struct.pack("<BBBBHHIH", width, height, colors, 0, planes, bits, size, number_)
            else:
                # A cursor file keeps the hot spot where an icon keeps planes and depth.
                self.add(entry_type, number_, struct.pack("<HH", planes, bits) + image)
                depth = struct.unpack_from("<H", image, 14)[0] if len(image) >= 16 else 1
                group += struct.pack("<HHHHIH", width or 256, (height or 256) * 2, 1, depth, size + 4, number_)
        self.add(RT["GROUP_ICON"] if is_icon else RT["GROUP_CURSOR"], name, group)

    def menu_items(self, opening):
        items = []
        for line, words in self.block(opening):
            keyword = words[0].upper()
            if keyword == "POPUP":
                flags = MF_POPUP | self.flags(words[2:], line)
                items.append((struct.pack("<H", flags), utf16z(words[1]) + self.menu_items(line)))
            elif keyword == "MENUITEM" and len(words) > 1 and words[1] == "SEPARATOR":
                items.append((struct.pack("<H", 0), struct.pack("<H", 0) + utf16z("")))
            elif keyword == "MENUITEM":
                items.append((struct.pack("<H", self.flags(words[3:], line)),
                              struct.pack("<H", number(words[2], line)) + utf16z(words[1])))
            else:
                raise ScriptError(f"line {line}: POPUP or MENUITEM expected")
        if not items:
            raise ScriptError(f"line {opening}: an empty menu")
        data = b""
        for index, (flags, rest) in enumerate(items):
            value = struct.unpack("<H", flags)[0] | (MF_END if index == len(items) - 1 else 0)
            data += struct.pack("<H", value) + rest
        return data

    def flags(self, words, line):
        value = 0
        for word in words:
            if word not in MENU_FLAGS:
                raise ScriptError(f"line {line}: unknown menu flag {word}")
            value |= MENU_FLAGS[word]
        return value

    def dialog(self, words, line):
        x, y, cx, cy = (number(word, line) for word in words[2:6])
        options = {}
        index = 6
        while index < len(words):
            option = words[index].upper()
            if option == "FONT":
                options[option] = (number(words[index + 1], line), words[index + 2])
                index += 3
            elif option in ("STYLE", "EXSTYLE", "CAPTION"):
                options[option] = words[index + 1]
                index += 2
            else:
                raise ScriptError(f"line {line}: unknown dialog option {words[index]}")
        style = number(options.get("STYLE", "0x80C80080"), line) | (DS_SETFONT if "FONT" in options else 0)
        controls = [(item_line, item) for item_line, item in self.block(line)]
        data = struct.pack("<IIHhhhh", style, number(options.get("EXSTYLE", "0"), line), len(controls), x, y, cx, cy)
        data += struct.pack("<HH", 0, 0) + utf16z(options.get("CAPTION", ""))
        if "FONT" in options:
            data += struct.pack("<H", options["FONT"][0]) + utf16z(options["FONT"][1])
        for item_line, item in controls:
            if item[0].upper() != "CONTROL" or len(item) < 9:
                raise ScriptError(f"line {item_line}: CONTROL text id class style x y cx cy expected")
            text, ident, kind = item[1], number(item[2], item_line), item[3]
            style_, cx_x, cx_y, cx_w, cx_h = (number(word, item_line) for word in item[4:9])
            data = pad4(data) + struct.pack("<IIhhhhH", style_, 0, cx_x, cx_y, cx_w, cx_h, ident & 0xFFFF)
            atom = CONTROL_ATOMS.get(kind.lower())
            data += struct.pack("<HH", 0xFFFF, atom) if atom else utf16z(kind)
            data += utf16z(text) + struct.pack("<H", 0)
        return data

    def version(self, opening):
        fixed = {"FILEVERSION": (0, 0, 0, 0), "PRODUCTVERSION": (0, 0, 0, 0)}
        values = []
        for line, words in self.block(opening):
            if words[0] in fixed:
                fixed[words[0]] = tuple(number(word, line) for word in words[1:5])
            elif words[0] == "VALUE":
                values.append((words[1], words[2]))
            else:
                raise ScriptError(f"line {line}: FILEVERSION, PRODUCTVERSION or VALUE expected")

        def node(key, value=b"", children=b"", text=False, value_length=None):
            body = pad4(struct.pack("<HHH", 0, 0, 0) + utf16z(key)) + value
            if children:
                body = pad4(body) + children
            length = len(value) if value_length is None else value_length
            return struct.pack("<HHH", len(body), length, 1 if text else 0) + body[6:]

        def version_words(parts):
            return struct.pack("<II", parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])

        info = struct.pack("<II", 0xFEEF04BD, 0x00010000) + version_words(fixed["FILEVERSION"]) + \
            version_words(fixed["PRODUCTVERSION"]) + struct.pack("<7I", 0x3F, 0, 0x40004, 1, 0, 0, 0)
        table = b"".join(pad4(node(key, utf16z(value), text=True, value_length=len(value) + 1))
                         for key, value in values)
        language = f"{self.language:04x}04b0"
        strings = node("StringFileInfo", children=node(language, children=table, text=True), text=True)
        variables = node("VarFileInfo", children=node("Translation", struct.pack("<HH", self.language, 1200)),
                         text=True)
        return node("VS_VERSION_INFO", info, pad4(strings) + variables)


def c_name(name):
    if isinstance(name, int):
        return f"MAKEINTRESOURCEA({name})"
    return '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'


def c_text(text):
    escaped = "".join(ch if 0x20 <= ord(ch) < 0x7F and ch not in '"\\?' else
                      "".join(f"\\{byte:03o}" for byte in ch.encode("utf-8")) for ch in text)
    return f'"{escaped}"'


def write(compiler, output):
    lines = ["// Written by platform/tools/make_resources.py from " + os.path.basename(compiler.script) + ".",
             '#include "platform/Module.h"', ""]
    if compiler.resources:
        lines.append("namespace {")
        for index, (_, _, _, data) in enumerate(compiler.resources):
            body = ",".join(str(byte) for byte in data) or "0"
            lines.append(f"const unsigned char vnResourceData{index}[] = {{{body}}};")
        lines.append("}  // namespace")
        entries = [f"{{{c_name(kind)}, {c_name(name)}, vnResourceData{index}, {len(data)}, {language}}}"
                   for index, (kind, name, language, data) in enumerate(compiler.resources)]
        lines.append("VN_RESOURCE_TABLE(" + ",\n                  ".join(entries) + ")")
    if compiler.strings:
        entries = [f"{{{ident}, {c_text(text)}}}" for ident, text in compiler.strings]
        lines.append("VN_STRING_TABLE(" + ",\n                ".join(entries) + ")")
    with open(output, "w", encoding="utf-8") as stream:
        stream.write("\n".join(lines) + "\n")


def main(arguments):
    if len(arguments) not in (2, 3):
        sys.exit(__doc__)
    compiler = Compiler(arguments[0])
    try:
        compiler.compile()
    except (ScriptError, struct.error, IndexError) as error:
        sys.exit(f"{arguments[0]}: {error}")
    write(compiler, arguments[1])
    if len(arguments) == 3:
        with open(arguments[2], "w", encoding="utf-8") as stream:
            stream.write(arguments[1] + ": " + " ".join(path.replace(" ", "\\ ") for path in compiler.dependencies) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
