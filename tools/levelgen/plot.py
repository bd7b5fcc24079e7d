"""A picture of a level: the candy path (green), bottom walls (red, from their height down),
top walls (blue, from the top down to their height) and enemies (dark dots), with a grey
band every 10000 distance units. A tiny PNG writer, so nothing outside the standard library
is needed."""
import struct
import zlib


def write_png(fname, w, h, pix):
    raw = b"".join(b"\x00" + bytes(pix[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(fname, "wb") as f:
        f.write(png)


def plot(fname, lv, sx=1 / 20, sy=0.5):
    pts = lv.points
    w = int(max(p.x for p in pts) * sx) + 20
    h = int(800 * sy) + 20
    pix = bytearray([250, 250, 245] * (w * h))

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            i = (y * w + x) * 3
            pix[i:i + 3] = bytes(c)

    for gx in range(10000, int(pts[-1].x) + 1, 10000):
        for yy in range(h):
            put(int(gx * sx), yy, (215, 215, 215))
    screen = int(720 * sy)
    for x in range(w):
        put(x, screen, (200, 200, 200))
    for r in lv.rows:
        px = int(r.x * sx)
        if r.kind.role == "enemy":
            for dx in range(-3, 4):
                for dy in range(-3, 4):
                    if dx * dx + dy * dy <= 9:
                        put(px + dx, int(r.y * sy) + dy, (70, 40, 90))
            continue
        span = range(int(r.y * sy), h) if r.kind.role == "bottom" else range(0, int(r.y * sy) + 1)
        for yy in span:
            for dx in range(-2, 3):
                put(px + dx, yy, (200, 80, 60) if r.kind.role == "bottom" else (60, 90, 200))
    for a, b in zip(pts, pts[1:]):
        steps = max(1, int(max(abs(b.x - a.x) * sx, abs(b.y - a.y) * sy)) * 2)
        for i in range(steps + 1):
            t = i / steps
            px, py = int((a.x + (b.x - a.x) * t) * sx), int((a.y + (b.y - a.y) * t) * sy)
            for dy in (-1, 0, 1):
                put(px, py + dy, (30, 150, 40))
    for p in pts:
        put(int(p.x * sx), int(p.y * sy), (0, 80, 0))
    write_png(fname, w, h, pix)
