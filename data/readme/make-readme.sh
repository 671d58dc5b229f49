#!/usr/bin/env bash
# Writes Kt_Readme.pdf, the readme that Help > Open Readme shows, from the text below. Plain PDF 1.4 with the
# standard Helvetica fonts, so it needs nothing but python3 to remake.
set -euo pipefail
cd "$(dirname "$0")"
python3 - <<'PY'
text = """#Kestrix Tarvel
Build a complete web store or photo-proofing site from a list of products.

#Getting started
1. Add products: press Add New Product for a text item or a single image, or choose a whole folder of photos.
2. Edit each product's name, description, cost and shipping in the main window. Costs of a product's own
   options are separated by two grave accents, for example 10``12.
3. Open Options > Cart and HTML options to choose the look of the pages, the cart and checkout settings and how orders
   are processed.
4. Press Select to choose an empty output folder, then press Create. The first index page opens in your
   browser when the site is ready.
5. Upload the whole output folder to your web server. Order scripts in PHP need PHP with mail enabled.

#Projects
File > Save Shoplet file keeps the product list and every setting in one Shoplet file. File > Save as default
Shoplet makes the current settings the ones every start begins with. Products can be exported to and imported
from a comma-separated file (Options > Database Dump-Excel export and Database Load-Excel import).

#Where your files are
Your default project, the default folders and saved watermark setups are kept in your personal data folder,
~/.local/share/Kestrix/Kestrix. Passwords kept in projects are stored encrypted with a key in ~/.config/Kestrix.

#Images
Images are scaled, watermarked and framed as the watermark settings say; your original files are never changed.
"""
W, H, M = 612, 792, 56
pages, lines = [], []
y = H - M
def flush():
    global lines, y
    if lines:
        pages.append(lines)
    lines, y = [], H - M
for raw in text.split("\n"):
    head = raw.startswith("#")
    s = raw[1:] if head else raw
    size, lead = (16, 26) if head else (10.5, 15)
    if y - lead < M:
        flush()
    y -= lead
    esc = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    lines.append(f"BT /{'F2' if head else 'F1'} {size} Tf {M} {y:.1f} Td ({esc}) Tj ET")
flush()
objs = ["<< /Type /Catalog /Pages 2 0 R >>", None,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"]
kids = []
for p in pages:
    stream = "\n".join(p).encode("cp1252")
    objs.append(f"<< /Length {len(stream)} >>\nstream\n".encode("cp1252") + stream + b"\nendstream")
    objs.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {W} {H}] /Contents {len(objs)} 0 R "
                "/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>")
    kids.append(f"{len(objs)} 0 R")
objs[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {len(kids)} >>"
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, o in enumerate(objs, 1):
    offsets.append(len(out))
    body = o if isinstance(o, bytes) else o.encode("cp1252")
    out += f"{i} 0 obj\n".encode() + body + b"\nendobj\n"
xref = len(out)
out += f"xref\n0 {len(objs) + 1}\n0000000000 65535 f \n".encode()
for off in offsets:
    out += f"{off:010d} 00000 n \n".encode()
out += f"trailer\n<< /Size {len(objs) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
open("Kt_Readme.pdf", "wb").write(out)
PY
