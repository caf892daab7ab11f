#!/usr/bin/python3
"""Checks the built glimmerdeck.exe from outside, without running it: objdump reads its headers
and imports, icoutils' wrestool its resources.

Usage: check_program.py CHECK --exe EXE --objdump OBJDUMP --bits 64|32 --version X.Y.Z
                        --resources DIR [--cpack CPACK --build BUILD_DIR]
CHECK is one of the names in CHECKS below. Exits 0 when the check holds, 1 with the reason.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

# What a program on a bare Windows may import: the system's own DLLs and the C runtime every
# Windows has. No runtime of the compiler (libwinpthread-1, libstdc++-6, libgcc_s_*).
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll", "shell32.dll",
    "advapi32.dll", "ole32.dll", "oleaut32.dll", "shlwapi.dll", "msimg32.dll", "uxtheme.dll",
    "msvcrt.dll", "ucrtbase.dll",
}
SYSTEM_DLL_PATTERN = re.compile(r"api-ms-win-[a-z0-9-]+\.dll")

# The bitmaps the windows load by name: resource name, file in resources/win, width, height, bits.
BITMAPS = [
    ("SAVEBMP", "savebmp.bmp", 30, 30, 4),
    ("SAVEICO", "saveico.bmp", 30, 30, 4),
    ("RELOAD", "reload.bmp", 24, 24, 4),
    ("OKGLYPH", "ok.bmp", 16, 16, 4),
    ("ABOUT", "about.bmp", 94, 97, 24),
]


class Failed(Exception):
    pass


def run(*command):
    done = subprocess.run(command, capture_output=True, check=False)
    if done.returncode != 0:
        raise Failed(f"{' '.join(command)} failed: {done.stderr.decode(errors='replace')}")
    return done.stdout


def resource(args, kind, name, raw=True):
    """The bytes of one resource, through wrestool (with --raw: as stored in the program)."""
    if shutil.which("wrestool") is None:
        raise Failed("wrestool (Debian's icoutils) is missing: scripts/deps.sh installs it")
    data = run("wrestool", "-x", *(["--raw"] if raw else []), f"--type={kind}", f"--name={name}",
               args.exe)
    if not data:
        raise Failed(f"no resource of type {kind} named {name}")
    return data


def check_architecture(args):
    expected = "pei-x86-64" if args.bits == 64 else "pei-i386"
    header = run(args.objdump, "-f", args.exe).decode()
    if f"file format {expected}" not in header:
        raise Failed(f"expected file format {expected}:\n{header}")


def check_subsystem(args):
    headers = run(args.objdump, "-p", args.exe).decode()
    line = re.search(r"^Subsystem\s+(\S+).*$", headers, re.MULTILINE)
    if line is None or int(line.group(1), 16) != 2:
        raise Failed(f"not the GUI subsystem (2): {line.group(0) if line else 'no Subsystem'}")


def check_imports(args):
    headers = run(args.objdump, "-p", args.exe).decode()
    dlls = re.findall(r"^\s*DLL Name: (\S+)", headers, re.MULTILINE)
    print("imports:", ", ".join(dlls))
    if "kernel32.dll" not in (d.lower() for d in dlls):
        raise Failed("KERNEL32.dll is not among the imports: objdump's listing was not understood")
    foreign = [d for d in dlls
               if d.lower() not in SYSTEM_DLLS and not SYSTEM_DLL_PATTERN.fullmatch(d.lower())]
    if foreign:
        raise Failed(f"imports DLLs that are not the system's: {', '.join(foreign)}")


def version_blocks(data, offset=0, end=None):
    """The VS_VERSIONINFO tree: (key, value bytes, value type, children) per block."""
    end = len(data) if end is None else end
    blocks = []
    while offset + 6 <= end:
        length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if value_type == 1 else value_length
        value = data[value_at:value_at + value_size]
        children_at = (value_at + value_size + 3) & ~3
        children = version_blocks(data, children_at, offset + length)
        blocks.append((key, value, value_type, children))
        offset = (offset + length + 3) & ~3
    return blocks


def check_version(args):
    (key, fixed, _, children), = version_blocks(resource(args, 16, 1))
    if key != "VS_VERSION_INFO":
        raise Failed(f"the version resource starts with {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        raise Failed("the fixed file information has no signature")
    major, minor, patch = (int(v) for v in args.version.split("."))
    want = (major << 16 | minor, patch << 16)
    if (file_ms, file_ls) != want or (product_ms, product_ls) != want:
        raise Failed(f"file / product version {file_ms:x}.{file_ls:x} / "
                     f"{product_ms:x}.{product_ls:x}, not {args.version}")
    strings = {}
    for block in children:
        if block[0] == "StringFileInfo":
            for table in block[3]:
                for name, value, _, _ in table[3]:
                    strings[name] = value.decode("utf-16-le").rstrip("\0")
    print("version strings:", strings)
    expected = {"ProductName": "GlimmerDeck", "OriginalFilename": "glimmerdeck.exe",
                "FileVersion": args.version, "ProductVersion": args.version}
    wrong = {k: strings.get(k) for k, v in expected.items() if strings.get(k) != v}
    if wrong or not strings.get("FileDescription"):
        raise Failed(f"version strings wrong or missing: {wrong or 'FileDescription'}")


def check_icon(args):
    group = resource(args, 14, "MAINICON")
    reserved, kind, count = struct.unpack_from("<HHH", group)
    if (reserved, kind, count) != (0, 1, 1):
        raise Failed(f"MAINICON is no icon group of one image: {reserved}, {kind}, {count}")
    width, height, colours, _, _, bits, size, image_id = struct.unpack_from("<BBBBHHIH", group, 6)
    if (width, height, colours, bits) != (32, 32, 16, 4):
        raise Failed(f"MAINICON's image is {width}x{height}, {colours} colours, {bits} bits")
    image = resource(args, 3, image_id)
    with open(os.path.join(args.resources, "mainicon.ico"), "rb") as f:
        if len(image) != size or image != f.read()[22:]:  # after the file's one-entry directory
            raise Failed("MAINICON's image differs from resources/win/mainicon.ico")


def check_bitmaps(args):
    for name, file, width, height, bits in BITMAPS:
        stored = resource(args, 2, name)
        with open(os.path.join(args.resources, file), "rb") as f:
            if stored != f.read()[14:]:  # a BITMAP resource is the file without its file header
                raise Failed(f"the bitmap {name} differs from resources/win/{file}")
        w, h, _, b = struct.unpack_from("<iiHH", stored, 4)
        if (w, h, b) != (width, height, bits):
            raise Failed(f"{name} is {w}x{h} at {b} bits, not {width}x{height} at {bits}")


def check_manifest(args):
    root = ET.fromstring(resource(args, 24, 1))
    settings = {el.tag.split("}")[1]: (el.text or "").strip() for el in root.iter()
                if el.tag.endswith(("}dpiAware", "}dpiAwareness", "}longPathAware"))}
    print("manifest settings:", settings)
    wanted = {"dpiAware": "true", "dpiAwareness": "system", "longPathAware": "true"}
    if settings != wanted:
        raise Failed(f"the manifest's settings are {settings}, not {wanted}")
    for identity in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity"):
        if identity.get("name") == "Microsoft.Windows.Common-Controls":
            raise Failed("the manifest asks for the common controls 6: the windows are classic")


def check_package(args):
    with tempfile.TemporaryDirectory() as out:
        run(args.cpack, "-G", "ZIP", "-B", out, "--config",
            os.path.join(args.build, "CPackConfig.cmake"))
        name = f"glimmerdeck-{args.version}-win{args.bits}"
        with zipfile.ZipFile(os.path.join(out, name + ".zip")) as package:
            names = sorted(package.namelist())
            print("package:", names)
            expected = sorted(f"{name}/{f}" for f in ("glimmerdeck.exe", "README.md",
                                                       "LICENSE.txt"))
            if names != expected:
                raise Failed(f"the package holds {names}, not {expected}")
            with open(args.exe, "rb") as f:
                if package.read(f"{name}/glimmerdeck.exe") != f.read():
                    raise Failed("the packaged glimmerdeck.exe is not the built one")


CHECKS = {
    "architecture": check_architecture,
    "subsystem": check_subsystem,
    "imports": check_imports,
    "version": check_version,
    "icon": check_icon,
    "bitmaps": check_bitmaps,
    "manifest": check_manifest,
    "package": check_package,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=CHECKS)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--bits", type=int, choices=(32, 64), required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--cpack")
    parser.add_argument("--build")
    args = parser.parse_args()
    try:
        CHECKS[args.check](args)
    except Failed as failure:
        print(f"{args.check}: {failure}", file=sys.stderr)
        return 1
    print(f"{args.check}: as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
