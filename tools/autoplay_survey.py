#!/usr/bin/env python3
"""How well and how fast the autoplay bot plays: survival, speed and planning.

    tools/autoplay_survey.py [--build build] [--runs 20] [--minutes 30] [--jobs 4]

Plays --runs headless autoplay games, each on a fresh profile and its own
epoch (so each meets its own map order and arrow waves), for --minutes of run
time after the tutorial, and reads their traces:

  survival   runs without a death, median time alive per life, deaths per
             10 minutes of run time, and each death: the map it happened in
             (the segment under the runner) and the item that killed
  speed      simulated seconds per second of the process's CPU time (the
             headless real-time factor; CPU time, so that other work on the
             machine does not count against it), measured apart: one game
             at a time with no trace, the best of three
  planning   the bot's own account of its plans (p50, p99, worst)

Exits 1 when a run fails (a crash, a bad exit code, a trace that ends early).
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

FIRST_EPOCH = 1_700_000_000_000
EPOCH_STEP = 7_777_777      # milliseconds between two runs' epochs: far apart in the random draws
RUNNER_X = 230
SCREEN_W = 960
ARROW_SECONDS = 2.0
LEAD_SECONDS = 60           # the menu, the tutorial and the first start come before the run time
PLAN_LINE = re.compile(r'planning p50 ([\d.]+) us, p99 ([\d.]+) us, worst ([\d.]+) us')


def play(build, epoch, seconds, folder, traced=True):
    trace = os.path.join(folder, 'trace.jsonl')
    command = [os.path.join(build, 'main', 'flipside'), '--headless', '--autoplay',
               '--profile-dir', os.path.join(folder, 'profile'), '--epoch', str(epoch),
               '--seconds', str(seconds)] + (['--trace', trace] if traced else [])
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - started
    log = process.stderr.read()
    process.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    lines = []
    if traced:
        with open(trace) as f:
            lines = [json.loads(line) for line in f]
    return {'code': code, 'log': log, 'lines': lines, 'cpu': usage.ru_utime + usage.ru_stime,
            'wall': wall, 'seconds': seconds}


class Track:
    """The segments laid since the last replay, in track points."""

    def __init__(self):
        self.segments = []   # (start x, width, map)
        self.track_x = 0.0   # the track node's x: screen x = track x + this

    def state(self, line):
        x = line.get('trackX', self.track_x)
        if x > self.track_x + 1:
            self.segments = []  # a replay lays a fresh track from x 0
        self.track_x = x

    def lay(self, line):
        self.segments.append((SCREEN_W - self.track_x, line['width'], line['map']))

    def map_under_runner(self):
        """The map the runner is in, and how far into it."""
        x = RUNNER_X - self.track_x
        for start, width, number in reversed(self.segments):
            if start <= x < start + width:
                return number, x - start
        return None, None


def survey(run, minutes):
    lines = run['lines']
    track = Track()
    first_start = None
    life_start = None
    lives, deaths = [], []
    last_contact = None
    last_launch = None
    for line in lines:
        ev, t = line.get('ev'), line['t']
        if ev == 'state':
            track.state(line)
            if first_start is None or t < first_start:
                continue
        elif ev == 'lay':
            track.lay(line)
        elif ev == 'contact':
            last_contact = line
        elif ev == 'launch':
            last_launch = t
        elif ev == 'replay' and first_start is None:
            first_start = -1  # the tutorial is over: the next start begins the run time
        elif ev == 'start' and first_start == -1:
            first_start = t
            life_start = t
        elif ev == 'revive' or (ev == 'start' and first_start is not None):
            life_start = t
        elif ev == 'die' and first_start not in (None, -1):
            if t > first_start + minutes * 60:
                break
            if life_start is not None:
                lives.append(t - life_start)
            # An arrow crosses the screen within two seconds of its launch.
            arrows = last_launch is not None and t - last_launch < ARROW_SECONDS
            number, x = track.map_under_runner()
            deaths.append({'t': t - first_start, 'map': number, 'x': x,
                           'item': last_contact['type'] if last_contact else '?',
                           'arrows': arrows})
            life_start = None
    end = first_start + minutes * 60 if first_start not in (None, -1) else None
    if end is None or not lines or lines[-1]['t'] < end:
        return None
    if life_start is not None:
        lives.append(end - life_start)
    return {'lives': lives, 'deaths': deaths, 'run_time': sum(lives)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default='build')
    parser.add_argument('--runs', type=int, default=20)
    parser.add_argument('--minutes', type=float, default=30)
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('--first-epoch', type=int, default=FIRST_EPOCH)
    args = parser.parse_args()

    seconds = args.minutes * 60 + LEAD_SECONDS
    epochs = [args.first_epoch + i * EPOCH_STEP for i in range(args.runs)]
    with tempfile.TemporaryDirectory(prefix='flipside-survey-') as root:
        folders = [os.path.join(root, str(i)) for i in range(args.runs)]
        for f in folders:
            os.makedirs(f)
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            runs = list(pool.map(lambda e_f: play(args.build, e_f[0], seconds, e_f[1]),
                                 zip(epochs, folders)))

    failed = False
    results = []
    print(f'{"epoch":>15} {"run time":>9} {"deaths":>6} {"first death":>11}  planning p99')
    for epoch, run in zip(epochs, runs):
        result = survey(run, args.minutes) if run['code'] == 0 else None
        plan = PLAN_LINE.search(run['log'])
        if result is None or plan is None:
            failed = True
            print(f'{epoch:>15}  FAILED (exit {run["code"]})\n{run["log"][-2000:]}')
            continue
        result['plan'] = tuple(float(v) for v in plan.groups())
        results.append(result)
        first = f'{result["deaths"][0]["t"]:.0f} s' if result['deaths'] else '-'
        where = ', '.join(f'map {d["map"]} x {d["x"]:.0f}' for d in result['deaths'])
        print(f'{epoch:>15} {result["run_time"]:>8.0f}s {len(result["deaths"]):>6} {first:>11}'
              f'  {result["plan"][1]:.1f} us  {where}')
    if not results:
        return 1

    clean = sum(1 for r in results if not r['deaths'])
    lives = [life for r in results for life in r['lives']]
    deaths = [d for r in results for d in r['deaths']]
    run_time = sum(r['run_time'] for r in results)
    print(f'\nsurvival: {clean} of {len(results)} runs without a death over {args.minutes:g} minutes')
    print(f'  median time alive per life: {statistics.median(lives):.0f} s over {len(lives)} lives')
    print(f'  deaths per 10 minutes: {len(deaths) / (run_time / 600):.3f}')
    where = {}
    for d in deaths:
        key = (d['map'], d['item'], d['arrows'])
        where[key] = where.get(key, 0) + 1
    for (number, item, arrows), count in sorted(where.items(), key=lambda kv: -kv[1]):
        during = ', arrows in flight' if arrows else ''
        print(f'  {count} death(s) in map {number}, by {item}{during}')
    # Games played side by side share the machine's caches and clocks, and a
    # trace costs its writing: the speed is measured on its own, untraced.
    with tempfile.TemporaryDirectory(prefix='flipside-speed-') as root:
        timed = [play(args.build, args.first_epoch, seconds, os.path.join(root, str(i)), False)
                 for i in range(3) if not os.makedirs(os.path.join(root, str(i)))]
    rtf = sorted(run['seconds'] / run['cpu'] for run in timed if run['code'] == 0 and run['cpu'] > 0)
    if rtf:
        print(f'speed: {rtf[-1]:.0f} simulated s per CPU s (best of three games on their own; '
              f'{statistics.median(rtf):.0f} their median)')
    p50 = statistics.median(r['plan'][0] for r in results)
    p99 = max(r['plan'][1] for r in results)
    worst = max(r['plan'][2] for r in results)
    print(f'planning: p50 {p50:.1f} us, p99 {p99:.1f} us (highest of the runs), worst {worst:.1f} us')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
