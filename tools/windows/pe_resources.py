#!/usr/bin/env python3
"""Reads resources back from a Windows executable, as Windows finds them:
    pe_resources.py manifest EXE    the application manifest (RT_MANIFEST 1)
    pe_resources.py version EXE     the version resource's strings, KEY=VALUE per line
"""
import struct
import sys

RT_VERSION = 16
RT_MANIFEST = 24


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    result = []
    for i in range(count):
        entry = table + 40 * i
        vsize, vaddr, rawsize, rawptr = struct.unpack_from("<IIII", data, entry + 8)
        result.append((vaddr, max(vsize, rawsize), rawptr))
    return resource_rva, result


def to_offset(rva, table):
    for vaddr, size, rawptr in table:
        if vaddr <= rva < vaddr + size:
            return rva - vaddr + rawptr
    raise ValueError("address outside every section")


def resources(data):
    """Every resource as (type, name, bytes); ids only, names are skipped."""
    root_rva, table = sections(data)
    if root_rva == 0:
        return []
    root = to_offset(root_rva, table)

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, offset + 12)
        for i in range(named + ids):
            ident, target = struct.unpack_from("<II", data, offset + 16 + 8 * i)
            yield ident, target

    found = []
    for rtype, t in entries(root):
        if rtype & 0x80000000 or not t & 0x80000000:
            continue
        for name, n in entries(root + (t & 0x7FFFFFFF)):
            if not n & 0x80000000:
                continue
            for _, leaf in entries(root + (n & 0x7FFFFFFF)):
                rva, size = struct.unpack_from("<II", data, root + (leaf & 0x7FFFFFFF))
                start = to_offset(rva, table)
                found.append((rtype, name, data[start:start + size]))
    return found


def node(block, offset):
    """One node of a version resource: (key, value bytes, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", block, offset)
    end = offset + length
    key_end = offset + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[offset + 6:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    value_end = value_start + value_length * (2 if kind == 1 else 1)
    children = []
    child = (value_end + 3) & ~3
    while child + 6 <= end:
        item = node(block, child)
        children.append(item)
        child = (item[3] + 3) & ~3
    return key, block[value_start:value_end], children, end


def version_strings(block):
    """The StringFileInfo strings of a VS_VERSIONINFO block."""
    strings = {}
    _, _, children, _ = node(block, 0)
    for key, _, tables, _ in children:
        if key != "StringFileInfo":
            continue
        for _, _, entries, _ in tables:
            for name, value, _, _ in entries:
                strings[name] = value.decode("utf-16-le").rstrip("\0")
    return strings


def main():
    what, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    found = resources(data)
    if what == "manifest":
        manifests = [b for t, n, b in found if t == RT_MANIFEST and n == 1]
        if not manifests:
            sys.exit("%s: no application manifest" % path)
        sys.stdout.write(manifests[0].decode("utf-8"))
    elif what == "version":
        blocks = [b for t, n, b in found if t == RT_VERSION]
        if not blocks:
            sys.exit("%s: no version resource" % path)
        for key, value in version_strings(blocks[0]).items():
            print("%s=%s" % (key, value))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
