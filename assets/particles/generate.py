# SPDX-License-Identifier: MIT
"""Particle definitions (Apple XML property lists with the keys particle
editors write) and the small textures they name."""
import os
import plistlib
import sys

import shown
from drawkit import Sheet, circle, ellipse, path, group, star_path, light

out = sys.argv[1]

# ---------------------------------------------------------------- textures
# The effects draw every particle square; on a squeezed layer a round one is drawn narrower
# in its square picture, so that it shows round.
def tex_bubble():
    d = Sheet(64, 64, shown.narrow("bubble_particle"), size=(64, 64))
    body = d.rad([(0, ("#ffffff", 0.10)), (0.72, ("#e6ffff", 0.30)), (0.88, ("#ffffff", 1.0)), (0.92, ("#ffffff", 1.0)), (1, ("#ffffff", 0.0))])
    d.add(circle(32, 32, 31, fill=body),
          ellipse(22, 21, 9, 5, fill="#ffffff", opacity=0.95, transform="rotate(-35 22 21)"),
          circle(43, 44, 3, fill="#ffffff", opacity=0.8))
    d.save(out, "bubble_particle")


def tex_star():
    d = Sheet(64, 64)
    glow = d.rad([(0, ("#ffffff", 0.9)), (0.45, ("#ffffff", 0.35)), (1, ("#ffffff", 0))])
    d.add(circle(32, 32, 31, fill=glow),
          path(star_path(32, 33, 27, 12, 5, round_=0.18), fill="#ffffff", stroke="#ffffff", stroke_width=1))
    d.save(out, "star_particle")


def tex_sparkle():
    d = Sheet(64, 64)
    glow = d.rad([(0, ("#ffffff", 1)), (0.3, ("#ffffff", 0.5)), (1, ("#ffffff", 0))])
    d.add(circle(32, 32, 30, fill=glow),
          path("M32,2 Q35,29 62,32 Q35,35 32,62 Q29,35 2,32 Q29,29 32,2 Z", fill="#ffffff"))
    d.save(out, "sparkle_particle")


def tex_puff():
    d = Sheet(128, 128)
    soft = d.rad([(0, ("#ffffff", 1.0)), (0.08, ("#ffffff", 1.0)), (0.5, ("#ffffff", 0.45)), (1, ("#ffffff", 0))])
    d.add(circle(64, 64, 63, fill=soft))
    d.save(out, "puff_particle")


def tex_water():
    d = Sheet(32, 32, shown.narrow("water_particle"), size=(32, 32))
    drop = d.rad([(0, ("#ffffff", 1)), (0.4, ("#ffffff", 1)), (0.7, ("#ffffff", 0.7)), (1, ("#ffffff", 0))])
    d.add(circle(16, 16, 15, fill=drop))
    d.save(out, "water_particle")


for f in (tex_bubble, tex_star, tex_sparkle, tex_puff, tex_water):
    f()


# ---------------------------------------------------------------- definitions
def colour(prefix, rgba, var=(0, 0, 0, 0)):
    r, g, b, a = rgba
    vr, vg, vb, va = var
    return {f"{prefix}ColorRed": r, f"{prefix}ColorGreen": g, f"{prefix}ColorBlue": b, f"{prefix}ColorAlpha": a,
            f"{prefix}ColorVarianceRed": vr, f"{prefix}ColorVarianceGreen": vg,
            f"{prefix}ColorVarianceBlue": vb, f"{prefix}ColorVarianceAlpha": va}


def effect(name, texture, **k):
    d = {
        "configName": os.path.splitext(name)[0],
        "maxParticles": 50, "duration": -1.0,
        "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
        "angle": 90.0, "angleVariance": 0.0,
        "speed": 100.0, "speedVariance": 0.0,
        "gravityx": 0.0, "gravityy": 0.0,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
        "startParticleSize": 32.0, "startParticleSizeVariance": 0.0,
        "finishParticleSize": 32.0, "finishParticleSizeVariance": 0.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0,
        "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "emitterType": 0,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "blendFuncSource": 1, "blendFuncDestination": 771,
        "positionType": 0, "yCoordFlipped": 1,
        "textureFileName": texture,
    }
    d.update(colour("start", (1, 1, 1, 1)))
    d.update(colour("finish", (1, 1, 1, 0)))
    for key, v in k.items():
        if key in ("start", "finish"):
            d.update(colour(key, *v) if isinstance(v[0], tuple) else colour(key, v))
        else:
            d[key] = v
    # Some readers spell the acceleration variances out in full.
    d["radialAccelerationVariance"] = d["radialAccelVariance"]
    d["tangentialAccelerationVariance"] = d["tangentialAccelVariance"]
    for key, v in list(d.items()):
        if isinstance(v, int) and key not in ("maxParticles", "emitterType", "blendFuncSource",
                                               "blendFuncDestination", "positionType", "yCoordFlipped"):
            d[key] = float(v)
    with open(os.path.join(out, name), "wb") as f:
        plistlib.dump(d, f, fmt=plistlib.FMT_XML, sort_keys=True)


# Backdrop bubbles: a wide emitter below the window; they rise through the whole height.
effect("BackGround_BBl_Particle.plist", "bubble_particle.png",
       maxParticles=70, particleLifespan=8.5, particleLifespanVariance=1.5,
       angle=90, angleVariance=6, speed=150, speedVariance=40, gravityx=4, gravityy=6,
       tangentialAcceleration=0, tangentialAccelVariance=6,
       sourcePositionVariancex=420, sourcePositionVariancey=20,
       startParticleSize=26, startParticleSizeVariance=16, finishParticleSize=38, finishParticleSizeVariance=14,
       start=((1, 1, 1, 0.85), (0, 0, 0, 0.1)), finish=((1, 1, 1, 0.35), (0, 0, 0, 0.1)))

# Small bubbles rising from the activity pictures.
effect("bubble_level.plist", "bubble_particle.png",
       maxParticles=24, particleLifespan=3.2, particleLifespanVariance=1.0,
       angle=90, angleVariance=8, speed=70, speedVariance=25, gravityy=10,
       tangentialAccelVariance=10, sourcePositionVariancex=45, sourcePositionVariancey=8,
       startParticleSize=12, startParticleSizeVariance=8, finishParticleSize=20, finishParticleSizeVariance=6,
       start=((1, 1, 1, 0.9), (0, 0, 0, 0)), finish=((1, 1, 1, 0.0), (0, 0, 0, 0)))

# Tap burst on an activity picture: a ring of bubbles and sparkles, over in a moment.
effect("tap_level.plist", "sparkle_particle.png",
       maxParticles=45, duration=0.25, particleLifespan=0.7, particleLifespanVariance=0.25,
       angle=90, angleVariance=180, speed=260, speedVariance=90, radialAcceleration=-220,
       startParticleSize=42, startParticleSizeVariance=16, finishParticleSize=6,
       rotationStartVariance=180, rotationEnd=90, rotationEndVariance=90,
       start=((1.0, 0.95, 0.7, 1.0), (0, 0.05, 0.3, 0)), finish=((1.0, 0.8, 0.9, 0.0), (0, 0, 0, 0)))

# Completed step: a shower of golden and pastel stars that falls out of a burst.
effect("complete_star_running_particle.plist", "star_particle.png",
       maxParticles=110, duration=0.6, particleLifespan=1.6, particleLifespanVariance=0.5,
       angle=90, angleVariance=180, speed=320, speedVariance=120, gravityy=-260,
       startParticleSize=54, startParticleSizeVariance=20, finishParticleSize=14, finishParticleSizeVariance=6,
       rotationStartVariance=180, rotationEnd=360, rotationEndVariance=180,
       start=((1.0, 0.82, 0.45, 1.0), (0.0, 0.18, 0.45, 0.0)), finish=((1.0, 0.7, 0.9, 0.0), (0, 0.2, 0.1, 0)))

# Shower: a continuous cone of droplets pointing down and to the left.
effect("water_shower1.plist", "water_particle.png",
       maxParticles=140, particleLifespan=0.75, particleLifespanVariance=0.15,
       angle=225, angleVariance=11, speed=330, speedVariance=60, gravityy=-320,
       sourcePositionVariancex=9, sourcePositionVariancey=9,
       startParticleSize=15, startParticleSizeVariance=6, finishParticleSize=9, finishParticleSizeVariance=4,
       start=((0.82, 0.97, 1.0, 0.95), (0.05, 0.03, 0, 0.05)), finish=((0.6, 0.9, 1.0, 0.15), (0, 0, 0, 0)))

# Steam: slow soft puffs that widen and fade.
effect("smoke1.plist", "puff_particle.png",
       maxParticles=70, particleLifespan=2.0, particleLifespanVariance=0.5,
       angle=90, angleVariance=16, speed=240, speedVariance=60, gravityy=40,
       tangentialAccelVariance=30, sourcePositionVariancex=20, sourcePositionVariancey=6,
       startParticleSize=110, startParticleSizeVariance=30, finishParticleSize=300, finishParticleSizeVariance=60,
       rotationStartVariance=180, rotationEndVariance=180,
       start=((1, 1, 1, 0.55), (0, 0, 0, 0.1)), finish=((0.95, 0.98, 1, 0.0), (0, 0, 0, 0)))

# Star trail behind a flying node: particles stay where they were born. It emits for the
# half-second flight and a little more, then fades out by itself.
effect("star_tails.plist", "star_particle.png",
       maxParticles=70, duration=0.6, particleLifespan=0.55, particleLifespanVariance=0.2,
       angle=90, angleVariance=180, speed=28, speedVariance=14,
       sourcePositionVariancex=6, sourcePositionVariancey=6,
       startParticleSize=34, startParticleSizeVariance=12, finishParticleSize=6, finishParticleSizeVariance=3,
       rotationStartVariance=180, rotationEnd=180, rotationEndVariance=90,
       start=((1.0, 0.9, 0.55, 1.0), (0, 0.1, 0.4, 0)), finish=((1.0, 0.65, 0.9, 0.0), (0, 0.1, 0.1, 0)))

# Star blast where an item lands.
effect("level_tap_star_blast.plist", "star_particle.png",
       maxParticles=60, duration=0.2, particleLifespan=0.85, particleLifespanVariance=0.25,
       angle=90, angleVariance=180, speed=230, speedVariance=70, radialAcceleration=-160,
       startParticleSize=40, startParticleSizeVariance=14, finishParticleSize=4,
       rotationStartVariance=180, rotationEnd=270, rotationEndVariance=90,
       start=((1.0, 0.92, 0.6, 1.0), (0, 0.08, 0.4, 0)), finish=((0.85, 0.75, 1.0, 0.0), (0.1, 0.1, 0, 0)))
