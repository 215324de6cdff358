"""Particle files in the particle-designer plist format, and the textures they name.

Colours are 0..1; angles in degrees with 90 pointing up; speeds in points per second;
blend 770/1 adds light (sparkles), 770/771 blends normally.
"""
import math

from .draw import alpha, circle, fill, rad, rrect, rounded_star, sparkle
from .registry import particles, picture

ADD = (770, 1)
NORMAL = (770, 771)


@picture("Particle_Star.png", 64, 64, "particle texture: a soft white star (tinted by the particle files)")
def tex_star(pic):
    cr = pic.cr
    circle(cr, 32, 32, 30)
    fill(cr, rad(32, 32, 30, (0, alpha("#ffffff", 0.55)), (1, alpha("#ffffff", 0))))
    rounded_star(cr, 32, 33, 26, 11)
    fill(cr, "#ffffff")


@picture("Particle_Spark.png", 64, 64, "particle texture: a white four-pointed twinkle with a glow")
def tex_spark(pic):
    cr = pic.cr
    circle(cr, 32, 32, 30)
    fill(cr, rad(32, 32, 30, (0, alpha("#ffffff", 0.8)), (0.35, alpha("#ffffff", 0.3)), (1, alpha("#ffffff", 0))))
    sparkle(cr, 32, 32, 30, "#ffffff")


@picture("Particle_Mist.png", 48, 48, "particle texture: a soft round puff (spray mist)")
def tex_mist(pic):
    cr = pic.cr
    circle(cr, 24, 24, 23)
    fill(cr, rad(24, 24, 23, (0, alpha("#ffffff", 0.9)), (0.5, alpha("#ffffff", 0.45)), (1, alpha("#ffffff", 0))))


@picture("Particle_Confetti.png", 32, 20, "particle texture: a white rounded confetti strip")
def tex_confetti(pic):
    rrect(pic.cr, 1, 1, 30, 18, 6)
    fill(pic.cr, "#ffffff")


def base(**kw):
    d = dict(maxParticles=50, duration=-1.0, angle=90.0, angleVariance=0.0, speed=100.0, speedVariance=0.0,
             gravityx=0.0, gravityy=0.0, particleLifespan=1.0, particleLifespanVariance=0.0,
             startParticleSize=20.0, startParticleSizeVariance=0.0, finishParticleSize=20.0,
             finishParticleSizeVariance=0.0, sourcePositionVariancex=0.0, sourcePositionVariancey=0.0,
             rotationStart=0.0, rotationStartVariance=0.0, rotationEnd=0.0, rotationEndVariance=0.0,
             emitterType=0, radialAcceleration=0.0, radialAccelVariance=0.0, tangentialAcceleration=0.0,
             tangentialAccelVariance=0.0)
    for part in ("start", "finish"):
        for ch in ("Red", "Green", "Blue", "Alpha"):
            d["%sColor%s" % (part, ch)] = 1.0
            d["%sColorVariance%s" % (part, ch)] = 0.0
    blend = kw.pop("blend", NORMAL)
    d["blendFuncSource"], d["blendFuncDestination"] = blend
    colours = kw.pop("colours", {})
    d.update(colours)
    d.update(kw)
    return d


def colour(prefix, r, g, b, a):
    return {"%sColorRed" % prefix: r, "%sColorGreen" % prefix: g, "%sColorBlue" % prefix: b,
            "%sColorAlpha" % prefix: a}


def variance(prefix, r, g, b, a):
    return {"%sColorVarianceRed" % prefix: r, "%sColorVarianceGreen" % prefix: g,
            "%sColorVarianceBlue" % prefix: b, "%sColorVarianceAlpha" % prefix: a}


@particles("CompToolPar.plist", 0.4, "reward sparkle: a 0.4 s burst of golden and white twinkles that fly out, "
           "spin and fall for about a second")
def comp_tool():
    c = {}
    c.update(colour("start", 1.0, 0.92, 0.45, 1.0))
    c.update(variance("start", 0.0, 0.08, 0.5, 0.0))
    c.update(colour("finish", 1.0, 0.6, 0.85, 0.0))
    c.update(variance("finish", 0.0, 0.2, 0.2, 0.0))
    return base(maxParticles=120, duration=0.4, angle=90.0, angleVariance=180.0, speed=200.0, speedVariance=90.0,
                gravityy=-320.0, particleLifespan=1.0, particleLifespanVariance=0.25, startParticleSize=44.0,
                startParticleSizeVariance=16.0, finishParticleSize=10.0, finishParticleSizeVariance=4.0,
                sourcePositionVariancex=14.0, sourcePositionVariancey=14.0, rotationStart=0.0,
                rotationStartVariance=180.0, rotationEnd=360.0, rotationEndVariance=180.0,
                textureFileName="Particle_Spark.png", blend=ADD, colours=c)


# the mist leaves the nozzle towards the nozzle's tip (47 degrees up and to the right)
SPRAY_ANGLE = math.degrees(math.atan2(31, 29))


@particles("Spreypar1.plist", -1, "spray mist: soft light-blue puffs streaming from the spray nozzle, forever")
def spray():
    c = {}
    c.update(colour("start", 0.85, 0.96, 1.0, 0.75))
    c.update(colour("finish", 0.7, 0.9, 1.0, 0.0))
    return base(maxParticles=40, duration=-1.0, angle=round(SPRAY_ANGLE, 1), angleVariance=12.0, speed=170.0,
                speedVariance=40.0, particleLifespan=0.4, particleLifespanVariance=0.1, startParticleSize=12.0,
                startParticleSizeVariance=4.0, finishParticleSize=44.0, finishParticleSizeVariance=10.0,
                sourcePositionVariancex=3.0, sourcePositionVariancey=3.0, textureFileName="Particle_Mist.png",
                colours=c)


@particles("PC_Particle2.plist", 2.5, "end of treatment: a 2.5 s fountain of bright confetti that tumbles down")
def confetti():
    c = {}
    c.update(colour("start", 0.6, 0.6, 0.6, 1.0))
    c.update(variance("start", 0.4, 0.4, 0.4, 0.0))
    c.update(colour("finish", 0.6, 0.6, 0.6, 0.8))
    c.update(variance("finish", 0.4, 0.4, 0.4, 0.0))
    return base(maxParticles=220, duration=2.5, angle=90.0, angleVariance=55.0, speed=520.0, speedVariance=160.0,
                gravityy=-520.0, particleLifespan=3.0, particleLifespanVariance=0.8, startParticleSize=26.0,
                startParticleSizeVariance=8.0, finishParticleSize=22.0, finishParticleSizeVariance=6.0,
                sourcePositionVariancex=80.0, sourcePositionVariancey=20.0, rotationStart=0.0,
                rotationStartVariance=180.0, rotationEnd=720.0, rotationEndVariance=360.0,
                textureFileName="Particle_Confetti.png", colours=c)


@particles("PC_Particle3.plist", 2.0, "end of treatment: 2 s of coloured stars bursting out and drifting down")
def stars():
    c = {}
    c.update(colour("start", 1.0, 0.85, 0.5, 1.0))
    c.update(variance("start", 0.0, 0.15, 0.5, 0.0))
    c.update(colour("finish", 1.0, 0.5, 0.9, 0.0))
    c.update(variance("finish", 0.0, 0.3, 0.1, 0.0))
    return base(maxParticles=160, duration=2.0, angle=90.0, angleVariance=180.0, speed=320.0, speedVariance=120.0,
                gravityy=-220.0, particleLifespan=2.0, particleLifespanVariance=0.5, startParticleSize=50.0,
                startParticleSizeVariance=18.0, finishParticleSize=14.0, finishParticleSizeVariance=6.0,
                sourcePositionVariancex=40.0, sourcePositionVariancey=40.0, rotationStart=0.0,
                rotationStartVariance=180.0, rotationEnd=270.0, rotationEndVariance=180.0,
                textureFileName="Particle_Star.png", blend=ADD, colours=c)
