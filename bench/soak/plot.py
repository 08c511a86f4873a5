"""The binge's plot: resident memory a minute (line) and each stall (bar: its length, at its time), the back
end's restarts as shaded bands. Drawn as SVG and converted to PNG by ImageMagick."""
import os
import subprocess

WIDTH, HEIGHT = 1200, 520
LEFT, RIGHT, TOP, BOTTOM = 70, 70, 40, 60


def draw(png, rows, stalls, restarts, started):
    """rows: the minute rows; stalls: (app time, seconds, in a restart window); restarts: (down, up) app times;
    started: the app time of minute 0."""
    minutes = max(r["minute"] for r in rows) or 1
    top_rss = max(320, max(r["rss_mib"] for r in rows) * 1.1)
    top_stall = max(5.0, max((s[1] for s in stalls), default=0) * 1.1)
    plot_w, plot_h = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM

    def x(minute):
        return LEFT + plot_w * minute / minutes

    def y_rss(mib):
        return TOP + plot_h * (1 - mib / top_rss)

    def y_stall(seconds):
        return TOP + plot_h * (1 - seconds / top_stall)

    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
             'font-family="sans-serif" font-size="13">',
             f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>']
    for down, up in restarts:
        a, b = (down - started) / 60, min(minutes, (up + 10 - started) / 60)
        parts.append(f'<rect x="{x(a):.1f}" y="{TOP}" width="{max(1.5, x(b) - x(a)):.1f}" height="{plot_h}" '
                     'fill="#e8e8e8"/>')
    for t, seconds, in_restart in stalls:
        minute = (t - started) / 60
        colour = "#f0a040" if in_restart else "#d03030"
        parts.append(f'<rect x="{x(minute) - 2:.1f}" y="{y_stall(seconds):.1f}" width="4" '
                     f'height="{TOP + plot_h - y_stall(seconds):.1f}" fill="{colour}"/>')
    points = " ".join(f"{x(r['minute']):.1f},{y_rss(r['rss_mib']):.1f}" for r in rows)
    parts.append(f'<polyline points="{points}" fill="none" stroke="#2050c0" stroke-width="2"/>')
    parts.append(f'<line x1="{LEFT}" y1="{y_rss(300):.1f}" x2="{LEFT + plot_w}" y2="{y_rss(300):.1f}" '
                 'stroke="#2050c0" stroke-dasharray="6 4" stroke-width="1"/>')
    parts.append(f'<rect x="{LEFT}" y="{TOP}" width="{plot_w}" height="{plot_h}" fill="none" stroke="black"/>')
    for i in range(0, int(minutes) + 1, 1 if minutes <= 10 else 5):
        parts.append(f'<text x="{x(i):.1f}" y="{TOP + plot_h + 18}" text-anchor="middle">{i}</text>')
    for mib in range(0, int(top_rss), 50):
        parts.append(f'<text x="{LEFT - 8}" y="{y_rss(mib) + 4:.1f}" text-anchor="end" fill="#2050c0">{mib}</text>')
    step = 1 if top_stall <= 10 else 5
    for s in range(0, int(top_stall) + 1, step):
        parts.append(f'<text x="{LEFT + plot_w + 8}" y="{y_stall(s) + 4:.1f}" fill="#d03030">{s}</text>')
    parts += [f'<text x="{LEFT + plot_w / 2}" y="{HEIGHT - 15}" text-anchor="middle">minutes</text>',
              f'<text x="{LEFT}" y="24" fill="#2050c0">resident memory, MiB (dashed: 300)</text>',
              f'<text x="{LEFT + plot_w}" y="24" text-anchor="end" fill="#d03030">stalls &gt; 2 s, seconds '
              '(orange: in a restart window, grey bands)</text>',
              '</svg>']
    svg = os.path.splitext(png)[0] + ".svg"
    with open(svg, "w") as out:
        out.write("\n".join(parts))
    subprocess.run(["convert", svg, png], check=True)
