#!/usr/bin/env bash
# Writes a static web site that plays one lesson in the browser:
#   publish-web.sh LESSON_DIR OUT_DIR
# OUT_DIR gets the page (index.html), the page's player (scripts/build-web.sh builds it into
# build/web/site/), the lesson's files under lesson/ with manifest.json listing them, the font
# faces the lesson names (with the map that finds them), the General MIDI SoundFont and the
# licence texts of everything the site ships. Any static web server serves the folder; it
# needs no special headers.
#
# OUT_DIR must be missing, empty, or a site this script wrote before (it is then replaced).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "publish-web: $*" >&2; }
usage() {
    echo "usage: publish-web.sh LESSON_DIR OUT_DIR" >&2
    exit 2
}
[ $# -eq 2 ] || usage
lesson=$1
out=$2
site=${KINETRA_WEB_SITE:-$root/build/web/site}
font_map=${KINETRA_WEB_FONT_MAP:-$root/build/web/fonts/fonts.map}
soundfont=${KINETRA_WEB_SOUNDFONT:-/usr/share/sounds/sf2/TimGM6mb.sf2}

[ -f "$site/kinetra-web.wasm" ] || { say "no page player in $site: run scripts/build-web.sh first"; exit 1; }
[ -d "$lesson" ] || { say "$lesson is not a folder"; exit 2; }
[ -f "$font_map" ] || { say "no font map $font_map: run scripts/build-web.sh first"; exit 1; }
[ -f "$soundfont" ] || { say "no SoundFont $soundfont: run scripts/setup.sh first"; exit 1; }
if [ -e "$out" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ] && [ ! -f "$out/manifest.json" ]; then
    say "$out is neither empty nor a site written by publish-web.sh: not touching it"
    exit 2
fi

python3 - "$lesson" "$out" "$site" "$font_map" "$soundfont" <<'EOF'
import json, os, re, shutil, subprocess, sys

lesson, out, site, font_map, soundfont = sys.argv[1:]
lesson = os.path.abspath(lesson)
name = os.path.basename(lesson.rstrip("/"))

def warn(text):
    print(f"publish-web: {text}", file=sys.stderr)

staging = out.rstrip("/") + ".publishing"
shutil.rmtree(staging, ignore_errors=True)
shutil.copytree(site, staging)

# The lesson: regular files only, as the folder holds them. A link could point anywhere on
# this computer, so none is followed into the site.
files, folders = [], []
lesson_out = os.path.join(staging, "lesson")
for folder, dirs, names in os.walk(lesson):
    relative = os.path.relpath(folder, lesson)
    dirs[:] = sorted(d for d in dirs if not os.path.islink(os.path.join(folder, d)))
    for d in dirs:
        folders.append(os.path.normpath(os.path.join(relative, d)))
    for n in sorted(names):
        path = os.path.join(folder, n)
        item = os.path.normpath(os.path.join(relative, n))
        if os.path.islink(path) or not os.path.isfile(path):
            warn(f"{item} left out: not a regular file")
            continue
        try:
            item.encode("utf-8")
        except UnicodeEncodeError:
            warn(f"{item!r} left out: its name is not UTF-8")
            continue
        os.makedirs(os.path.join(lesson_out, os.path.dirname(item)), exist_ok=True)
        shutil.copyfile(path, os.path.join(lesson_out, item))
        files.append(item)

# The font families the lesson names (FONT="..." in its scripts, font-family in its SVG
# pictures), with Arial, every text's default: their faces as the desktop's fontconfig
# chooses them, and the default face for any name the desktop has no font for.
families = {"arial", "*"}
for item in files:
    lower = item.lower()
    if not (lower.endswith(".txt") or lower.endswith(".svg") or lower.endswith(".ini")):
        continue
    text = open(os.path.join(lesson_out, item), "rb").read().decode("cp1252", "replace")
    for match in re.finditer(r'FONT="([^"]*)"', text, re.IGNORECASE):
        families.add(match.group(1).strip().lower())
    for match in re.finditer(r'font-family\s*[:=]\s*["\']?([^;"\'>]*)', text, re.IGNORECASE):
        for family in match.group(1).split(","):
            families.add(family.strip().strip("'\"").lower())
fonts_out = os.path.join(staging, "fonts")
os.makedirs(fonts_out, exist_ok=True)
entries = []
for line in open(font_map, encoding="utf-8"):
    if line.startswith("#") or not line.strip():
        continue
    entries.append(line.rstrip("\n").split("\t"))
# The default faces are drawn only for a name the desktop has no font for: when the lesson
# names none such, the site saves their download and Arial's faces stand in for them.
known = {family for family, *_ in entries}
default_family = "*" if any(f not in known for f in families) else "arial"
map_lines, faces = [], {}
for family, style, path, index in entries:
    if family not in families or (family == "*" and default_family != "*"):
        continue
    base = faces.setdefault(path, os.path.basename(path))
    map_lines.append(f"{family}\t{style}\t/site/fonts/{base}\t{index}")
    if family == default_family and family != "*":
        map_lines.append(f"*\t{style}\t/site/fonts/{base}\t{index}")
for path, base in faces.items():
    shutil.copyfile(path, os.path.join(fonts_out, base))
with open(os.path.join(fonts_out, "fonts.map"), "w", encoding="utf-8") as m:
    m.write("# the faces this lesson's site ships: FAMILY STYLE FILE INDEX\n")
    m.write("\n".join(map_lines) + "\n")

# The SoundFont, and the licence texts of what the site ships besides Kinetra's own code.
audio_out = os.path.join(staging, "audio")
os.makedirs(audio_out, exist_ok=True)
shutil.copyfile(soundfont, os.path.join(audio_out, os.path.basename(soundfont)))
licences = os.path.join(staging, "licences")
os.makedirs(licences, exist_ok=True)
shipped = [soundfont] + list(faces)
for path in shipped:
    try:
        owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)], capture_output=True,
                               text=True, check=True).stdout.split(":")[0]
    except (subprocess.CalledProcessError, FileNotFoundError):
        warn(f"no Debian package owns {path}: its licence is not in the site")
        continue
    copyright = f"/usr/share/doc/{owner}/copyright"
    if os.path.isfile(copyright):
        shutil.copyfile(copyright, os.path.join(licences, f"{owner}.txt"))

manifest = {
    "lesson": name,
    "files": files,
    "folders": folders,
    "fonts": sorted(set(faces.values())) + ["fonts.map"],
    "catalogs": sorted(os.listdir(os.path.join(site, "locale"))),
    "soundfont": "audio/" + os.path.basename(soundfont),
}
with open(os.path.join(staging, "manifest.json"), "w", encoding="utf-8") as m:
    json.dump(manifest, m, ensure_ascii=False, indent=1)

shutil.rmtree(out, ignore_errors=True)
os.rename(staging, out)
size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(out) for f in fs)
print(f"publish-web: {name} published in {out} ({len(files)} lesson files, "
      f"{len(faces)} font faces, {size / 1e6:.1f} MB)", file=sys.stderr)
EOF
