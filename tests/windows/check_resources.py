#!/usr/bin/env python3
"""tests/windows/check_resources.py EXE VERSION: the Windows program's resources, read with a
PE reader: a manifest that declares per-monitor-v2 DPI awareness (so Windows never stretches
the picture blurred), the UTF-8 code page and the common controls 6, an icon group whose
images run up to 256 pixels, and version information equal to the project's version."""
import sys
import xml.etree.ElementTree as ET

import pefile

RT = pefile.RESOURCE_TYPE
SMI = {
    "dpiAware": "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware",
    "dpiAwareness": "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness",
    "activeCodePage": "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}activeCodePage",
}


def resources(pe, kind):
    """The data of every resource of that type, by id."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for name in entry.directory.entries:
            for lang in name.directory.entries:
                found[name.id] = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
    return found


def main():
    exe, version = sys.argv[1], sys.argv[2]
    pe = pefile.PE(exe)
    faults = []

    manifests = resources(pe, RT["RT_MANIFEST"])
    if 1 not in manifests:
        faults.append("no manifest (RT_MANIFEST 1)")
    else:
        root = ET.fromstring(manifests[1])
        settings = {key: (root.find(".//" + tag).text or "").strip() if root.find(".//" + tag) is not None else ""
                    for key, tag in SMI.items()}
        if settings["dpiAwareness"].split(",")[0].strip().lower() != "permonitorv2":
            faults.append("the manifest's dpiAwareness is %r, not PerMonitorV2 first" % settings["dpiAwareness"])
        if settings["dpiAware"].lower() not in ("true/pm", "true"):
            faults.append("the manifest's dpiAware fallback is %r" % settings["dpiAware"])
        if settings["activeCodePage"] != "UTF-8":
            faults.append("the manifest's activeCodePage is %r, not UTF-8" % settings["activeCodePage"])
        names = [e.get("name") for e in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")]
        if "Microsoft.Windows.Common-Controls" not in names:
            faults.append("the manifest does not ask for the common controls 6")

    groups = resources(pe, RT["RT_GROUP_ICON"])
    icons = resources(pe, RT["RT_ICON"])
    sizes = []
    for data in groups.values():
        count = int.from_bytes(data[4:6], "little")
        for i in range(count):
            entry = data[6 + 14 * i:6 + 14 * (i + 1)]
            icon_id = int.from_bytes(entry[12:14], "little")
            if icon_id not in icons:
                faults.append("the icon group names icon %d, which is missing" % icon_id)
            sizes.append(entry[0] or 256)
    if not groups:
        faults.append("no icon group")
    elif 256 not in sizes:
        faults.append("the icon group has no 256-pixel image (sizes %s)" % sorted(sizes))

    strings = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != version:
            faults.append("%s is %r, not %s" % (key, strings.get(key), version))
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    major, minor = (int(n) for n in version.split(".")[:2])
    if not fixed:
        faults.append("no fixed version information")
    elif (fixed[0].FileVersionMS >> 16, fixed[0].FileVersionMS & 0xFFFF) != (major, minor):
        faults.append("the fixed file version is %d.%d, not %d.%d" %
                      (fixed[0].FileVersionMS >> 16, fixed[0].FileVersionMS & 0xFFFF, major, minor))
    if not strings.get("ProductName") or not strings.get("LegalCopyright"):
        faults.append("no product name or copyright")

    for fault in faults:
        print("%s: %s" % (exe, fault))
    if not faults:
        print("%s: manifest (PerMonitorV2, UTF-8), icons %s, version %s" % (exe, sorted(sizes), version))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
