#!/usr/bin/env python3
"""Runs `kestrix-devtool import` on folders made here and checks the projects it writes.

A folder of three small pictures (and files the import must pass over) becomes a project with three products in
name order, their full paths and the import's own product values; settings come from a base project when one is
given, and the project builds into a site with an image and a thumbnail per product. A folder without pictures, a
missing folder or a missing base shows a message, ends with a non-zero status and writes no project.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

tool = sys.argv[1]
CR = "\r"


def products(text):
    """(name, path, options, rotation, cost) of each product line, in order."""
    rows = []
    for i in range(1000):
        m = re.search(r"<Img%d_Name>(.*?)</Img%d_Name>.*?<Img%d_Options>(.*?)</Img%d_Options> <Img%d_Path>(.*?)"
                      r"</Img%d_Path> <Img%d_Rotation>(.*?)</Img%d_Rotation>.*?<Img%d_individualCostText>(.*?)<"
                      % ((i,) * 9), text, re.S)
        if not m:
            return rows
        rows.append(m.groups())
    return rows


def setting(text, tag):
    m = re.search("<%s>(.*?)</%s>" % (re.escape(tag), re.escape(tag)), text, re.S)
    return m.group(1) if m else None


problems = []


def check(condition, what):
    if not condition:
        problems.append(what)


with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=home)
    run = lambda args, cwd=home: subprocess.run([tool] + args, env=env, cwd=cwd, capture_output=True)

    pictures = os.path.join(home, "pictures")
    os.mkdir(pictures)
    # Name order ignores letter case; a text file, a hidden picture and a sub-folder are no products.
    for name, size in [("b.jpg", "64x48"), ("A.JPG", "48x64"), ("c.jpg", "40x40")]:
        subprocess.run(["convert", "-size", size, "gradient:red-blue", os.path.join(pictures, name)], check=True)
    shutil.copy(os.path.join(pictures, "c.jpg"), os.path.join(pictures, ".hidden.jpg"))
    open(os.path.join(pictures, "notes.txt"), "w").write("not a picture")
    os.mkdir(os.path.join(pictures, "sub"))
    shutil.copy(os.path.join(pictures, "c.jpg"), os.path.join(pictures, "sub", "d.jpg"))

    base = os.path.join(home, "base.shoplet")
    with open(base, "w", newline="") as f:
        f.write(CR + CR + "<outfield></outfield>" + CR + "<Img_Height>true</Img_Height>" + CR
                + "<Img_Height_Size>30</Img_Height_Size>" + CR + "<Thumbail_Size>20</Thumbail_Size>" + CR
                + "<WATERMARKBox>true</WATERMARKBox>" + CR + CR + "<ZNT.W1Text>PROOF</ZNT.W1Text>" + CR)

    cases = [
        # (label, arguments after "import" (relative to home), the settings the project must carry)
        ("no base, relative folder", ["pictures", "plain.shoplet"],
         {"Img_Height": "false", "WATERMARKBox": "false", "ZNT.W1Text": ""}),
        ("with base", [pictures, os.path.join(home, "based.shoplet"), base],
         {"Img_Height": "true", "Img_Height_Size": "30", "Thumbail_Size": "20", "WATERMARKBox": "true",
          "ZNT.W1Text": "PROOF"}),
    ]
    for label, args, settings in cases:
        done = run(["import"] + args)
        if done.returncode != 0:
            problems.append("%s: status %d, %r" % (label, done.returncode, done.stderr))
            continue
        project = os.path.join(home, args[1])
        text = open(project, "rb").read().decode("utf-8")
        want = [(n, os.path.join(pictures, n)) for n in ("A.JPG", "b.jpg", "c.jpg")]
        got = products(text)
        check([(g[0], g[2]) for g in got] == want, "%s: products %r" % (label, got))
        check(all(g[1] == "0" * 20 and g[3] == "0" and g[4] == "0" for g in got),
              "%s: product values %r" % (label, got))
        for tag, value in settings.items():
            check(setting(text, tag) == value, "%s: %s is %r" % (label, tag, setting(text, tag)))

        # The project is one the program builds: an image and a thumbnail for each product.
        out = os.path.join(home, "site-" + str(len(problems)) + label.replace(" ", "-").replace(",", ""))
        built = run(["--threads", "2", "build", project, out])
        check(built.returncode == 0, "%s: build status %d, %r" % (label, built.returncode, built.stderr))
        for folder in ("images", "thumbnails"):
            made = sorted(os.listdir(os.path.join(out, folder))) if os.path.isdir(os.path.join(out, folder)) else []
            check(made == ["A.JPG", "b.jpg", "c.jpg"], "%s: %s holds %r" % (label, folder, made))
        if "Img_Height_Size" in settings:
            size = subprocess.run(["identify", "-format", "%h", os.path.join(out, "images", "b.jpg")],
                                  capture_output=True, text=True).stdout
            check(size == "30", "%s: scaled image %s high" % (label, size))

    # Every picture kind that the Add window's folder button takes, not only JPEG and GIF.
    kinds = os.path.join(home, "kinds")
    os.mkdir(kinds)
    kind_files = ["k1.png", "k2.tif", "k3.bmp", "k4.gif", "k5.jpg"]
    for name in kind_files:
        subprocess.run(["convert", "-size", "16x16", "gradient:red-blue", os.path.join(kinds, name)], check=True)
    done = run(["import", kinds, "kinds.shoplet"])
    check(done.returncode == 0, "picture kinds: status %d, %r" % (done.returncode, done.stderr))
    if done.returncode == 0:
        got = products(open(os.path.join(home, "kinds.shoplet"), "rb").read().decode("utf-8"))
        check(sorted(os.path.basename(g[2]) for g in got) == kind_files, "picture kinds: products %r" % (got,))

    # Failures: a message on stderr, a non-zero status and no project written.
    empty = os.path.join(home, "empty")
    os.mkdir(empty)
    open(os.path.join(empty, "readme.txt"), "w").write("no pictures here")
    for label, args, words in [
        ("no pictures", [empty], b"No images were found in this folder."),
        ("missing folder", [os.path.join(home, "nowhere")], b"no such folder"),
        ("missing base", [pictures, "never.shoplet", os.path.join(home, "nobase.shoplet")], b"no such file"),
        ("base that is no project", [pictures, "never.shoplet", os.path.join(empty, "readme.txt")],
         b"Error in Load Prefs XML"),
    ]:
        target = args[1] if len(args) > 1 else "never.shoplet"
        done = run(["import", args[0], target] + args[2:])
        check(done.returncode != 0 and words in done.stderr,
              "%s: status %d, %r" % (label, done.returncode, done.stderr))
        check(not os.path.exists(os.path.join(home, target)), "%s: a project was written" % label)

    check(run(["import", pictures]).returncode == 2, "import without a project is no usage error")

if problems:
    sys.exit("\n".join(problems))
