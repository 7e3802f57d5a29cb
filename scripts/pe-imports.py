#!/usr/bin/env python3
"""Lists the functions a Windows program imports, one "dll function" a line (dll in lower case; a function
imported by number as "#N"): those of the import table and those of the delay-load table, the latter also
where the linker left the table's directory entry empty (binutils does so for dlltool's delay imports), by
finding its records in the image.
    scripts/pe-imports.py PROGRAM"""
import struct
import sys


class Image:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        self.wide = magic == 0x20B  # PE32+: 64-bit thunks
        directories = optional + (112 if self.wide else 96)
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(size, raw_size), raw, raw_size))

    def offset(self, rva):
        for start, size, raw, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw + rva - start
        return None

    def text(self, rva):
        at = self.offset(rva)
        if at is None:
            return None
        end = self.data.find(b"\0", at)
        return self.data[at:end].decode("latin-1") if end >= 0 else None

    def names(self, rva):
        """The functions of a lookup table (None when it is no such table)."""
        size, ordinal_bit = (8, 1 << 63) if self.wide else (4, 1 << 31)
        at = self.offset(rva)
        if at is None:
            return None
        found = []
        while True:
            if at + size > len(self.data):
                return None
            (entry,) = struct.unpack_from("<Q" if self.wide else "<I", self.data, at)
            if entry == 0:
                return found
            if entry & ordinal_bit:
                found.append("#%d" % (entry & 0xFFFF))
            else:
                name = self.text((entry & 0x7FFFFFFF) + 2)
                if not name or not name.isprintable():
                    return None
                found.append(name)
            at += size


def dll_name(image, rva):
    name = image.text(rva)
    if name and name.isprintable() and name.lower().endswith(".dll"):
        return name.lower()
    return None


def imports(image):
    rva = image.directories[1][0]
    while rva:
        lookup, _, _, name, thunks = struct.unpack_from("<IIIII", image.data, image.offset(rva))
        if name == 0:
            break
        for function in image.names(lookup or thunks) or []:
            yield dll_name(image, name) or "?", function
        rva += 20


def delay_record(image, at):
    """The DLL and functions of the delay-load record at file offset `at`, or None."""
    if at + 32 > len(image.data):
        return None
    attributes, name, module, iat, lookup, _, _, _ = struct.unpack_from("<8I", image.data, at)
    if attributes != 1 or 0 in (name, module, iat, lookup):
        return None
    dll = dll_name(image, name)
    functions = image.names(lookup) if dll else None
    return (dll, functions) if functions else None


def delay_imports(image):
    rva, size = image.directories[13]
    if rva:
        at = image.offset(rva)
        while (record := delay_record(image, at)) is not None:
            yield record
            at += 32
        return
    # No directory entry: the records lie in a data section, 4-byte aligned.
    for start, _, raw, raw_size in image.sections:
        for at in range(raw, raw + raw_size - 31, 4):
            record = delay_record(image, at)
            if record is not None:
                yield record


def main():
    with open(sys.argv[1], "rb") as program:
        image = Image(program.read())
    lines = set("%s %s" % entry for entry in imports(image))
    for dll, functions in delay_imports(image):
        lines.update("%s %s" % (dll, function) for function in functions)
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main()
