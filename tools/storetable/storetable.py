"""The table of stores: small projects under stores/ that together take every road of the site generator, built
with a given kestrix-devtool. Used by the build, compare and lint scripts beside this file.

A store is stores/NAME.shoplet, a project file as the program writes it, in which "@PICTURES@" stands for the
folder of the product pictures (made here, see make_pictures). stores/NAME.coupons, when present, is the coupon
list of the store's build (the program keeps it in its own data folder, not in the project).
"""

import concurrent.futures
import os
import shutil
import struct
import subprocess
import zlib
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
STORES = os.path.join(HERE, 'stores')
# The program's per-user data folders under XDG_DATA_HOME: the one the devtool shares with the program (its
# organisation and application name), and the devtool's own, which builds before that one read; the coupon list
# goes into both, so that old and new builds can be compared.
DATA_FOLDERS = (os.path.join('Kestrix', 'Kestrix'), 'kestrix-devtool')
# The pictures of the photo stores: name and colour at the top left and bottom right.
PICTURES = {
    'red.png': ((200, 30, 30), (255, 220, 200)),
    'green.png': ((20, 160, 60), (230, 255, 200)),
    'blue.png': ((30, 60, 200), (210, 230, 255)),
}


def store_names(wanted=None):
    """The stores of the table, sorted; wanted (names) limits them, and an unknown name is an error."""
    names = sorted(f[:-len('.shoplet')] for f in os.listdir(STORES) if f.endswith('.shoplet'))
    if not wanted:
        return names
    unknown = [w for w in wanted if w not in names]
    if unknown:
        raise SystemExit('no such store: ' + ', '.join(unknown))
    return [n for n in names if n in wanted]


def png(width, height, top, bottom):
    """A small PNG: a diagonal blend of two colours with a dark box, so the picture has edges to scale."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            t = (x + y) / (width + height - 2)
            pixel = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
            if width // 4 <= x < width // 2 and height // 4 <= y < height // 2:
                pixel = [p // 3 for p in pixel]
            row += bytes(pixel)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(b''.join(rows), 9))
            + chunk(b'IEND', b''))


def prepare_inputs(folder, names):
    """Writes the pictures and the projects of the stores (with the picture folder filled in) into folder. Both
    builds of a comparison read the same inputs, so a path that lands in a site is the same in both."""
    pictures = os.path.join(folder, 'pictures')
    os.makedirs(pictures, exist_ok=True)
    for name, (top, bottom) in PICTURES.items():
        with open(os.path.join(pictures, name), 'wb') as f:
            f.write(png(80, 60, top, bottom))
    projects = os.path.join(folder, 'projects')
    os.makedirs(projects, exist_ok=True)
    for name in names:
        with open(os.path.join(STORES, name + '.shoplet'), 'rb') as f:
            text = f.read()
        with open(os.path.join(projects, name + '.shoplet'), 'wb') as f:
            f.write(text.replace(b'@PICTURES@', pictures.encode()))
    return projects


@dataclass
class Built:
    store: str
    site: str
    status: int
    stdout: str
    stderr: str
    templates: list = field(default_factory=list)


def build_store(devtool, name, projects, site, home, extra_args=()):
    """Builds one store into site with the devtool, in a home folder of its own (the program's settings and data
    folders, with the store's coupon list)."""
    shutil.rmtree(home, ignore_errors=True)
    data = os.path.join(home, 'data')
    runtime = os.path.join(home, 'runtime')
    for folder in DATA_FOLDERS:
        os.makedirs(os.path.join(data, folder))
    os.makedirs(runtime, mode=0o700)
    coupons = os.path.join(STORES, name + '.coupons')
    if os.path.exists(coupons):
        for folder in DATA_FOLDERS:
            shutil.copyfile(coupons, os.path.join(data, folder, 'coupon.txt'))
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=data, XDG_CONFIG_HOME=os.path.join(home, 'config'),
               XDG_CACHE_HOME=os.path.join(home, 'cache'), XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM='offscreen',
               LANG='C.UTF-8', LC_ALL='C.UTF-8', TZ='UTC')
    shutil.rmtree(site, ignore_errors=True)
    run = subprocess.run([devtool, '--threads', '2', *extra_args, 'build',
                          os.path.join(projects, name + '.shoplet'), site],
                         capture_output=True, env=env, cwd=home, timeout=300)
    stdout = run.stdout.decode('utf-8', 'replace')
    templates = sorted(line[len('template: '):] for line in stdout.splitlines() if line.startswith('template: '))
    return Built(name, site, run.returncode, stdout, run.stderr.decode('utf-8', 'replace'), templates)


def build_table(devtool, names, inputs, out, extra_args=(), jobs=None):
    """Builds every store of names into out/NAME (homes under out/.home). Returns {name: Built}."""
    devtool = os.path.abspath(devtool)
    projects = os.path.join(inputs, 'projects')
    jobs = jobs or max(1, min(8, (os.cpu_count() or 2) // 2))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = {name: pool.submit(build_store, devtool, name, projects, os.path.join(out, name),
                                     os.path.join(out, '.home', name), extra_args) for name in names}
        built = {name: f.result() for name, f in futures.items()}
    shutil.rmtree(os.path.join(out, '.home'), ignore_errors=True)
    return built


def site_files(site):
    """Every file below site, as sorted relative paths, and every empty folder as its path with a "/" after it."""
    found = []
    for root, dirs, files in os.walk(site):
        for f in files:
            found.append(os.path.relpath(os.path.join(root, f), site))
        if not dirs and not files and root != site:
            found.append(os.path.relpath(root, site) + '/')
    return sorted(found)
