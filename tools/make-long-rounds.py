#!/usr/bin/env python3
# Writes tests/scripts/long-rounds.script: long rounds through the real program, found round by
# round. Space holds keep the planet at chosen radii; where a power-up comes in, a small black hole
# erupts or an enemy would end the round early, the radius from that moment on is searched (many
# trial runs in parallel) for one that meets the power-up, sits on the hole's ring or dodges. The
# holds are exact for one seed and frame time only, so whenever what happens in a round changes,
# run this again:
#
#   python3 tools/make-long-rounds.py build/kelvane [SEED] > tests/scripts/long-rounds.script
#
# and put the seed it prints on stderr into tests/app/LongRoundsScriptTest.cpp.
import json, subprocess, sys, os, shutil, itertools, tempfile, textwrap
from concurrent.futures import ThreadPoolExecutor
BIN = sys.argv[1] if len(sys.argv) > 1 else 'build/kelvane'
DT = 1.0 / 60.0
STEP = 0.0175  # the planet's climb or fall per 1/60 s
SEED = int(sys.argv[2]) if len(sys.argv) > 2 else 3
counter = itertools.count()
WORK = tempfile.mkdtemp(prefix='long-rounds-')

def log(*a):
    print(*a, file=sys.stderr)

def run(lines):
    d = f'{WORK}/{next(counter)}'
    shutil.rmtree(d, ignore_errors=True); os.makedirs(d)
    open(f'{d}/s.script', 'w').write('\n'.join(lines) + '\n')
    env = dict(os.environ, ALSOFT_DRIVERS='null', SDL_VIDEODRIVER='offscreen', SDL_AUDIODRIVER='dummy')
    p = subprocess.run([BIN, '--headless', '--debug-keys', '--dt', '0.016666666666666666', '--data-dir', f'{d}/data',
                        '--script', f'{d}/s.script', '--seed', str(SEED), '--trace', f'{d}/t.jsonl',
                        '--seconds', '400'], env=env, capture_output=True, text=True)
    ev = []
    for line in open(f'{d}/t.jsonl'):
        try: ev.append(json.loads(line))
        except: pass
    shutil.rmtree(d, ignore_errors=True)
    return p.returncode, p.stderr, [e for e in ev if e['event'] != 'sound']

TUTORIAL = """4.0 click MainPlayButton
7.0 key down space
8.0 key up space
9.0 key down space
9.8 key up space
11.0 key down space
11.6 key up space
13.0 key down space
13.6 key up space
19.0 click GoButton""".split('\n')

def controller(start_frame, segments, stop_frame):
    """Space holds that keep the planet near each segment's radius; segments = [(frame, target, band)]."""
    out = []
    r = 4.5; ready = False; held = False
    f = start_frame
    segs = sorted(segments)
    while f < stop_frame:
        T, h = None, None
        for sf, st, sh in segs:
            if sf <= f: T, h = st, sh
        want = held
        if T is not None:
            if r < T - h: want = True
            elif r > T + h: want = False
        if want != held:
            out.append((f, 'key down space' if want else 'key up space'))
            held = want
        # the planet's frame
        if ready:
            if held:
                if r <= 3.3: r += STEP
            else: r -= STEP
        else:
            if r <= 3.3: ready = True
            r -= STEP
        f += 1
    if held: out.append((stop_frame, 'key up space'))
    return out

def keycmds(start_frame, keys):
    out = []
    for dt, k in keys:
        f = start_frame + int(round(dt * 60))
        out.append((f, f'key down {k}')); out.append((f + 6, f'key up {k}'))
    return out

def fmt(cmds):
    return [f'{f / 60.0:.4f} {c}' for f, c in sorted(cmds, key=lambda x: x[0])]

def summary(ev):
    want = {}
    for e in ev:
        n = e['event']
        k = None
        if n == 'spawn': k = 'spawn:' + e.get('template', '')
        elif n == 'power': k = 'power:' + e['outcome']
        elif n == 'planet_lost': k = 'lost:' + e['to']
        elif n in ('erupt', 'burst', 'orbit', 'spin_reversed', 'black_hole_swell', 'round_end'): k = n
        if k: want[k] = want.get(k, 0) + 1
    return want

NEEDED = ['spawn:Enemy01', 'spawn:Enemy02', 'spawn:Enemy03', 'spawn:Enemy04', 'spawn:Enemy05', 'spawn:Enemy06',
          'erupt', 'burst', 'orbit', 'spin_reversed', 'black_hole_swell', 'power:points', 'power:blast',
          'lost:Enemy02Blackhole']

def round_lines(start_frame, segs, stop_frame, keys):
    return fmt(controller(start_frame, segs, stop_frame) + keycmds(start_frame, keys))

def round_events(ev, start_frame):
    out = []
    for e in ev:
        if e['frame'] < start_frame: continue
        out.append(e)
        if e['event'] == 'round_end': break
    return out

def until(lines, t):
    return [l for l in lines if float(l.split()[0]) < t - 1e-6]

POOL = ThreadPoolExecutor(6)
KEYS = [(1.0, 4), (3.0, 2), (5.0, 3), (7.0, 5), (9.0, 6), (11.0, 4), (14.0, 2), (17.0, 3)]
DEFAULT = (2.2, 0.15)
LENGTH = 55.0

def build(max_rounds=5):
    lines = list(TUTORIAL)
    click_t = 19.0
    have = set()
    for rnd in range(max_rounds):
        start_frame = int(round(click_t * 60)) + 1
        stop_frame = start_frame + int(LENGTH * 60)
        segs = [(start_frame, DEFAULT[0], DEFAULT[1])]
        fixed = start_frame
        skipped = set()
        dodges = 0
        while True:
            rl = round_lines(start_frame, segs, stop_frame, KEYS)
            rc, err, ev = run(lines + rl)
            rev = round_events(ev, start_frame)
            lost = [e for e in rev if e['event'] == 'planet_lost']
            lost_f = lost[0]['frame'] if lost else 10**9
            got = have | {k for k in summary(rev)}
            opp = None
            for e in rev:
                if e['frame'] <= fixed or e['frame'] >= lost_f or e['frame'] in skipped: continue
                if e['event'] == 'spawn' and e['kind'] == 'power' and not {'power:points', 'power:blast'} <= got:
                    # not collected already?
                    later = [x for x in rev if x['event'] == 'power' and x['frame'] > e['frame']]
                    if not later: opp = ('power', e); break
                if e['event'] == 'erupt' and 'lost:Enemy02Blackhole' not in have and 'lost:Enemy02Blackhole' not in got:
                    opp = ('hole', e); break
            if opp is None and lost and lost[0]['to'].startswith('Enemy0') and lost[0]['to'] != 'Enemy02Blackhole' \
                    and lost_f < stop_frame - 60 and dodges < 8 and lost_f - 200 > fixed:
                opp = ('dodge', lost[0]); dodges += 1
            if opp is None: break
            kind, e = opp
            f0 = e['frame'] + 1
            cands = []
            if kind == 'power':
                for b in (0.05, 0.25):
                    for i in range(21):
                        cands.append([(f0, 1.2 + 0.1 * i, b), (f0 + 20 * 60, DEFAULT[0], DEFAULT[1])])
            elif kind == 'dodge':
                cands = []
                for d in (1.5, 3.0):
                    fd = e['frame'] - int(d * 60)
                    for i in range(21):
                        cands.append([(fd, 1.2 + 0.1 * i, 0.15), (fd + 8 * 60, DEFAULT[0], DEFAULT[1])])
                f0 = min(c[0][0] for c in cands)
            else:
                R = (e['x'] ** 2 + e['y'] ** 2) ** 0.5
                for b in (0.02, 0.06):
                    for i in range(9):
                        cands.append([(f0, R - 0.12 + 0.03 * i, b)])
            def trial(c):
                s2 = [s for s in segs if s[0] < c[0][0]] + c
                rc2, err2, ev2 = run(lines + round_lines(start_frame, s2, stop_frame, KEYS))
                r2 = round_events(ev2, start_frame)
                l2 = [x for x in r2 if x['event'] == 'planet_lost']
                lf = l2[0]['frame'] if l2 else 10**9
                if kind == 'power':
                    p = [x for x in r2 if x['event'] == 'power' and x['frame'] > e['frame'] and x['frame'] < lf]
                    return (p[0]['frame'], p[0]['outcome']) if p else None
                if kind == 'dodge':
                    return (lf, 'dodge') if lf > e['frame'] + 8 * 60 else None
                return (lf, 'hole') if l2 and l2[0]['to'] == 'Enemy02Blackhole' else None
            results = list(POOL.map(trial, cands))
            ok = [(c, r) for c, r in zip(cands, results) if r]
            log(f'round {rnd} {kind} at {e["t"]:.1f}: {len(ok)}/{len(cands)} work')
            if not ok:
                skipped.add(e['frame']); continue
            if kind == 'dodge':
                c, (hitf, what) = max(ok, key=lambda x: x[1][0])
                fixed = c[0][0]
            else:
                c, (hitf, what) = ok[0]
                fixed = hitf
            segs = [s for s in segs if s[0] < c[0][0]] + c
            if what == 'hole':
                pass
        have |= {k for k in summary(rev)}
        # the round as played, up to its end; the GoButton shows 1.25 s after it
        end_t = [x for x in rev if x['event'] == 'round_end']
        if not end_t:
            log('round did not end'); return lines, have
        end_t = end_t[0]['t']
        lines += until(rl, end_t)
        # release a key still held
        downs = {}
        for l in until(rl, end_t):
            w = l.split(); downs[w[3]] = w[2] == 'down'
        for k, d in downs.items():
            if d: lines.append(f'{end_t + 0.01:.4f} key up {k}')
        log(f'round {rnd}: ends {end_t:.1f}; have', sorted(have))
        missing = [n for n in NEEDED if n not in have]
        click_t = round(end_t + 3.0, 1)
        if not missing:
            lines.append(f'{click_t:.2f} quit'); return lines, have
        lines.append(f'{click_t:.2f} click GoButton')
    lines.append(f'{click_t + 3:.2f} quit')
    return lines, have

HEADER = """# Long rounds with the developer's keys: from an empty data folder through the tutorial into
# rounds, each played until the planet is lost and started again with PLAY AGAIN, then quit.
# Space holds keep the planet riding the scoring rings (held it climbs, let go it sinks, both at
# 1.05 units a second); changes of radius at chosen moments dodge enemies, meet the power-ups and
# put the planet on the ring where a small black hole has just erupted. The digit keys bring in the
# kinds the score has not reached yet: 2 spin reverser, 3 feeder, 4 eruptor, 5 orbiter, 6 burst
# spawner. Written by tools/make-long-rounds.py; the holds are exact for this seed and frame time
# only, and a change to what happens in a round means running the tool again. Run it with
#   ./build/kelvane --headless --debug-keys --seed {seed} --dt 0.016666666666666666 --data-dir /tmp/k2 \\
#       --script tests/scripts/long-rounds.script --trace /tmp/k2.jsonl --seconds 400
{shows}
"""

if __name__ == '__main__':
    try:
        lines, have = build()
        rc, err, ev = run(lines)
        missing = [n for n in NEEDED if n not in summary(ev)]
        log('final seed', SEED, 'rc', rc, 't', ev[-1]['t'], 'missing', missing, summary(ev), err[:300])
        shows = '\n'.join(textwrap.wrap('What the trace shows: ' + ', '.join(
            f'{k} x{v}' for k, v in sorted(summary(ev).items())), 96, initial_indent='# ',
            subsequent_indent='# '))
        print(HEADER.format(seed=SEED, shows=shows) + '\n'.join(lines))
        sys.exit(0 if rc == 0 and not missing else 1)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
