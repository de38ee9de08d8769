#!/usr/bin/env python3
"""Runs every benchmark of a build once and writes bench/REPORT.md: each
figure beside its goal, all from the one run.

usage: bench_report.py BUILD_DIR REPORT_PATH
"""
import datetime
import json
import os
import platform
import subprocess
import sys


def run(build, name):
    """The benchmarks of one binary by name, from its JSON output."""
    binary = os.path.join(build, "bench", name)
    print(f"== {name}", flush=True)
    out = subprocess.run([binary, "--benchmark_format=json"], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"{name} failed with status {out.returncode}:\n{out.stderr[-2000:]}")
    found = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{name}: {b['name']}: {b.get('error_message')}")
        found[b["name"]] = b
    return found


def one(results, prefix):
    for name, b in results.items():
        if name.startswith(prefix):
            return b
    sys.exit(f"no benchmark named {prefix}")


def us(b):
    """Real time of one iteration in microseconds."""
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    return b["real_time"] * scale


def main():
    build, report = sys.argv[1], sys.argv[2]
    names = sorted(f for f in os.listdir(os.path.join(build, "bench")) if f.endswith("_bench"))
    results = {name: run(build, name) for name in names}

    node = one(results["node_step_bench"], "BM_StepNodesWithOneActionEach")
    worst = one(results["track_bench"], "BM_TrackWorstTick")
    lay = one(results["track_bench"], "BM_LayEveryMap")
    relay = one(results["track_bench"], "BM_LayOverItsOwnObjects")
    tick = one(results["track_bench"], "BM_TrackTickDensestMap")
    loading = one(results["loading_bench"], "BM_LoadingStep")
    touch = one(results["touch_bench"], "BM_TouchInARunSizedScene")
    tutorial = one(results["frame_alloc_bench"], "BM_TutorialPlayStepAllocations")
    normal = one(results["frame_alloc_bench"], "BM_NormalRunPlayStepAllocations")
    tutorial_frames = one(results["frame_alloc_bench"], "BM_TutorialFrameAllocations")
    normal_frames = one(results["frame_alloc_bench"], "BM_NormalRunFrameAllocations")
    contact = one(results["track_bench"], "BM_ContactsDensestMap")
    scaling = {int(b["items"]): b for b in results["map_scaling_bench"].values()}
    item_ratio = scaling[800]["cpu_s"] / scaling[100]["cpu_s"]
    software = one(results["draw_bench"], "BM_ShowcaseSoftwareCanvas")
    window = one(results["draw_bench"], "BM_ShowcaseWindow")
    memory = one(results["headless_memory_bench"], "BM_AutoplayTenMinutesPeakMemory")
    autoplay = one(results["autoplay_speed_bench"], "BM_AutoplayRealTimeFactor")
    sets = {int(b["scale"]): b for name, b in results["picture_set_bench"].items()
            if name.startswith("BM_LoadingStepPictureSet")}
    switch = one(results["picture_set_bench"], "BM_SwitchToTheSharperSet")
    tours = {int(b["scale"]): b for name, b in results["picture_set_bench"].items()
             if name.startswith("BM_HeadlessTourPeakMemory")}

    frame_us = 16_667
    rows = [
        ("Node step (1000 nodes, one action each)", f"{node['per_node_step'] * 1e9:.1f} ns per node per step", "-", None),
        (f"Worst step of the whole stage (densest map live, skill, auto-move, blast, arrow wave; {worst['samples']:.0f} samples)",
         f"{us(worst):.0f} us mean, {worst['p99_us']:.0f} us p99, {worst['slowest_us']:.0f} us slowest", f"< {frame_us / 100:.0f} us (1% of a frame)",
         us(worst) < frame_us / 100),
        ("Track tick, densest map live", f"{us(tick):.2f} us", f"< {frame_us / 100:.0f} us", us(tick) < frame_us / 100),
        ("Loading step with 24 maps, the first in a fresh process",
         f"{us(loading) / 1000:.1f} ms ({loading['cpu_ms']:.1f} ms CPU)", "<= 20 ms", us(loading) <= 20_000),
        ("A touch (its beginning and end) in a run-sized scene (2,300 nodes, 8 listeners)", f"{us(touch):.2f} us", "-", None),
        ("Allocations per lay (every map)", f"{lay['allocs_per_lay']:g}", "0", lay["allocs_per_lay"] == 0),
        ("Allocations per lay over its own objects", f"{relay['allocs_per_lay']:g}", "0", relay["allocs_per_lay"] == 0),
        (f"Allocations per step of steady play, tutorial played by the bot to its end ({tutorial['play_steps']:.0f} steps, its five prompts)",
         f"{tutorial['allocs_per_step']:.3g} ({tutorial['allocations']:.0f} in all)", "0", tutorial["allocs_per_step"] == 0),
        (f"Allocations per step of steady play, normal run played by the bot ({normal['play_steps']:.0f} steps, {normal['play_steps'] / 3600:.0f} minutes)",
         f"{normal['allocs_per_step']:.3g} ({normal['allocations']:.0f} in all)", "0", normal["allocs_per_step"] == 0),
        (f"Allocations per frame, drawing included (offscreen window, SDL's software renderer), tutorial played by the bot to its end ({tutorial_frames['play_steps']:.0f} frames)",
         f"{tutorial_frames['allocs_per_step']:.3g} ({tutorial_frames['allocations']:.0f} in all)", "0", tutorial_frames["allocs_per_step"] == 0),
        (f"Allocations per frame, drawing included (offscreen window, SDL's software renderer), normal run played by the bot ({normal_frames['play_steps']:.0f} frames)",
         f"{normal_frames['allocs_per_step']:.3g} ({normal_frames['allocations']:.0f} in all)", "0", normal_frames["allocs_per_step"] == 0),
        (f"Contact detection per step (densest map, {contact['bodies']:.0f} bodies, scrolling past the runner)", f"{us(contact):.1f} us", "<= 50 us", us(contact) <= 50),
        ("Pairs tested per step, densest map", f"{contact['tested_pairs_per_step']:.1f}, every one the runner's", "only the runner's", None),
        ("CPU of a 600 s autoplay game on map23 crowded to 800 items over the same at 100",
         f"{item_ratio:.1f}x ({scaling[100]['cpu_s']:.2f} s -> {scaling[800]['cpu_s']:.2f} s; "
         + ", ".join(f"{n}: {b['cpu_ms_per_item']:.2f} ms per item" for n, b in sorted(scaling.items())) + ")",
         "<= 9x", item_ratio <= 9),
        ("Draw time per frame, offscreen software canvas", f"{us(software) / 1000:.2f} ms", "-", None),
        ("Draw time per frame, accelerated (offscreen window)", f"{us(window) / 1000:.3f} ms", "-", None),
        (f"Headless real-time factor of an autoplay game ({autoplay['simulated_s'] / 60:.0f} simulated minutes, the tutorial included; per CPU second, best of three)",
         f"{autoplay['realtime_factor']:.0f}", ">= 6500", autoplay["realtime_factor"] >= 6500),
        ("Headless real-time factor, normal run played by the bot (its planning included)", f"{normal['realtime_factor']:.0f}", ">= 3000", normal["realtime_factor"] >= 3000),
        ("Headless real-time factor, tutorial played by the bot", f"{tutorial['realtime_factor']:.0f}", ">= 3000", tutorial["realtime_factor"] >= 3000),
        (f"Peak memory of a {memory['run_seconds'] / 60:.0f}-minute autoplay run (headless)", f"{memory['peak_MB']:.1f} MB", "-", None),
        ("Loading step drawn from the 2x set (1920 x 1080 and up), the first in a fresh process; its peak memory",
         f"{us(sets[2]) / 1000:.1f} ms, {sets[2]['peak_MB']:.1f} MB (1x set: {us(sets[1]) / 1000:.1f} ms, {sets[1]['peak_MB']:.1f} MB)", "-", None),
        ("A window put on a large screen: everything the loading step loaded switched to the 2x set",
         f"{us(switch) / 1000:.1f} ms", "-", None),
        ("Peak memory of the headless tour with its pictures at 1920 x 1080 (2x set)",
         f"{tours[2]['peak_MB']:.1f} MB (at 960 x 540: {tours[1]['peak_MB']:.1f} MB)", "-", None),
    ]
    lines = [
        "# Benchmark report",
        "",
        "Written by `make bench` from one run of every benchmark in `bench/`.",
        f"Run on {datetime.date.today().isoformat()}, {platform.machine()}, "
        f"{os.cpu_count()} cores shared with other work (timings vary by some 10% from run to run).",
        "",
        "| Figure | Measured | Goal | Met |",
        "|---|---|---|---|",
    ]
    for figure, measured, goal, met in rows:
        mark = "-" if met is None else ("yes" if met else "**no**")
        lines.append(f"| {figure} | {measured} | {goal} | {mark} |")
    lines += ["", "## Every benchmark", ""]
    for name in names:
        lines.append(f"### {name}")
        lines.append("")
        for b in results[name].values():
            counters = ", ".join(
                f"{k}={v:.4g}" for k, v in b.items()
                if isinstance(v, (int, float)) and k not in (
                    "real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                    "threads", "family_index", "per_family_instance_index"))
            lines.append(f"- `{b['name']}`: {b['real_time']:.4g} {b['time_unit']}"
                         + (f" ({counters})" if counters else ""))
        lines.append("")
    notes = os.path.join(os.path.dirname(report), "REPORT_NOTES.md")
    if os.path.exists(notes):
        with open(notes) as f:
            lines += [f.read().rstrip(), ""]
    with open(report, "w") as f:
        f.write("\n".join(lines))
    print(f"wrote {report}")


if __name__ == "__main__":
    main()
