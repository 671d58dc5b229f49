#!/usr/bin/env python3
"""Runs `kestrix-devtool resave` on a project file written by hand and checks what comes out.

The tool must end without a message, keep the product section byte for byte (both options' costs included),
carry the settings the file holds, and end the file as the program writes it: settings section, one line feed.
"""
import os
import re
import subprocess
import sys
import tempfile

tool, source = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"))
    out = os.path.join(home, "resaved.shoplet")
    run = subprocess.run([tool, "resave", source, out], env=env, capture_output=True)
    if run.returncode != 0:
        sys.exit("resave failed (%d): %s" % (run.returncode, run.stderr.decode(errors="replace")))
    written = open(out, "rb").read()
    # Saved over itself, a file the program wrote does not change any more (the first pass may still fill in the
    # loader's own values for empty elements; protected credentials get a fresh nonce at every save).
    nonce_free = lambda b: re.sub(rb"enc1:[^<]*", b"enc1:", b)
    passes = []
    for _ in range(2):
        if subprocess.run([tool, "resave", out, out], env=env).returncode != 0:
            sys.exit("resave over itself failed")
        passes.append(nonce_free(open(out, "rb").read()))
    if passes[0] != passes[1]:
        sys.exit("a resave changed a file the program wrote")

    # A message ends the tool with a non-zero status: a file that is no project, an image nobody can find.
    empty = os.path.join(home, "empty.txt")
    open(empty, "wb").close()
    lost = os.path.join(home, "lost.txt")
    with open(lost, "wb") as f:
        f.write(b"<Img0_Name>n</Img0_Name> <Img0_Desc></Img0_Desc> <Img0_Options></Img0_Options> "
                b"<Img0_Path>/no/such/picture.jpg</Img0_Path> <Img0_Rotation>0</Img0_Rotation> \r\r<outfield></outfield>\r")
    for bad, words in [(empty, b"Error in Load Prefs XML"), (lost, b"Load aborted by user")]:
        run = subprocess.run([tool, "resave", bad, os.path.join(home, "never.txt")], env=env, capture_output=True)
        if run.returncode == 0 or words not in run.stderr:
            sys.exit("resave of %s: status %d, %r" % (bad, run.returncode, run.stderr))
        if os.path.exists(os.path.join(home, "never.txt")):
            sys.exit("a failed load was saved")

given = open(source, "rb").read()
products = given[: given.index(b"\r\r<outfield>") + len(b"\r\r<outfield>")]
problems = []
if not written.startswith(products):
    problems.append("the product section changed")
for element in [b"<Window_Title>My Shop</Window_Title>\r", b"<StartNumber>5</StartNumber>\r",
                b"<JSVerify>if (a < b && c > d)\r  ok();</JSVerify>\r", b"<OptionField3>Gift wrap</OptionField3>\r",
                b"<CostField3>2.50</CostField3>\r", b"<ZNT.W1Text>Proof</ZNT.W1Text>\r",
                b"<ProductSpanningText>Products</ProductSpanningText>\r"]:
    if element not in written:
        problems.append("missing " + element.decode())
if (b"\r\r<ZNT." not in written or b"</ZNT.showframe>\r<ZNT.FrameVars." not in written
        or not written.endswith(b"</ZNT.FrameVars.single_image_scaleup>\r\n")):
    problems.append("the watermark section does not stand where it belongs")
if problems:
    sys.exit("; ".join(problems))
