#!/usr/bin/env python3
"""Writes the amp-model table (AmpSimModelData.inc) from the circuit basis below.

Every number comes from one of three sources, named where it is set:
  - the fixed facts of each row (topology, tone-stack kind, stages in use, EQ kinds,
    tremolo, detector, control gains and tapers, power drive, power gain, output level,
    curve assignments) -- the `ROWS` and `CONTROLS` tables;
  - corners and gains computed from the component values of the modelled circuit family
    (`FAMILIES`): f = 1 / (2 pi R C) for coupling, cathode-bypass and Miller corners, and
    the bypassed-to-unbypassed gain ratio of a cathode stage for the shelf depth;
  - the complete reference row 1 (a 5F6-A style circuit), whose values stand for the
    fields that have no separate component (sag envelope, bias-shift and crossover
    shifts); rows of other families scale them where a comment says so.
Run: python3 ampsim_models.py [--check]  (--check compares with the committed file).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'AmpSimModelData.inc')


def rc_hz(r_ohm, c_farad):
    return 1.0 / (2.0 * math.pi * r_ohm * c_farad)


def r3(x):
    return float('%.6g' % x)


# Circuit families: component values of the modelled preamp and power sections.
#   cc/rg: coupling capacitor into the next grid resistor, per stage (F, Ohm)
#   rk/ck: cathode resistor and bypass capacitor per stage (Ohm, F); ck 0 is unbypassed
#   rs/cm: source resistance and Miller capacitance at each grid (Ohm, F)
#   mu, rp, ra: triode amplification, plate resistance, plate load (12AX7: 100, 62.5k)
#   pcc/prg: phase-inverter coupling (F, Ohm); nfb: feedback resistor network corner (R, C)
FAMILIES = {
    'tweed': dict(cc=[0.1e-6, 0.1e-6, 0.1e-6, 0.022e-6, 0.022e-6, 0.022e-6], rg=[1e6, 1e6, 1e6, 1e6, 1e6, 1e6],
                  rk=[1500, 1500, 820, 1500, 1500, 1500], ck=[25e-6, 0, 25e-6, 25e-6, 25e-6, 25e-6],
                  rs=[68e3, 100e3, 220e3, 100e3, 100e3, 100e3], cm=[60e-12, 80e-12, 80e-12, 80e-12, 80e-12, 80e-12],
                  ra=100e3, pcc=0.1e-6, prg=220e3, nfb=(27e3, 0.0), presence=400.0),
    'blackface': dict(cc=[0.02e-6, 0.047e-6, 0.02e-6, 0.02e-6, 0.02e-6, 0.02e-6], rg=[1e6, 1e6, 1e6, 1e6, 1e6, 1e6],
                      rk=[1500, 1500, 820, 1500, 1500, 1500], ck=[25e-6, 25e-6, 25e-6, 25e-6, 25e-6, 25e-6],
                      rs=[68e3, 100e3, 100e3, 100e3, 100e3, 100e3], cm=[60e-12, 60e-12, 60e-12, 60e-12, 60e-12, 60e-12],
                      ra=100e3, pcc=0.1e-6, prg=1e6, nfb=(820.0, 0.0), presence=4000.0),
    'marshall': dict(cc=[0.022e-6, 0.022e-6, 0.022e-6, 0.022e-6, 0.022e-6, 0.022e-6], rg=[470e3, 470e3, 1e6, 470e3, 470e3, 470e3],
                     rk=[2700, 820, 820, 820, 820, 820], ck=[0.68e-6, 0.68e-6, 0, 0.68e-6, 0.68e-6, 0.68e-6],
                     rs=[68e3, 100e3, 100e3, 100e3, 100e3, 100e3], cm=[100e-12, 100e-12, 100e-12, 100e-12, 100e-12, 100e-12],
                     ra=100e3, pcc=0.022e-6, prg=220e3, nfb=(100e3, 0.0), presence=3000.0),
    'highgain': dict(cc=[0.022e-6, 0.022e-6, 0.0047e-6, 0.022e-6, 0.022e-6, 0.022e-6], rg=[1e6, 1e6, 470e3, 1e6, 470e3, 470e3],
                     rk=[1500, 1500, 10000, 1500, 1500, 1500], ck=[1e-6, 0.68e-6, 0, 0.68e-6, 0.68e-6, 0.68e-6],
                     rs=[68e3, 100e3, 220e3, 100e3, 100e3, 100e3], cm=[120e-12, 120e-12, 120e-12, 120e-12, 120e-12, 120e-12],
                     ra=100e3, pcc=0.047e-6, prg=220e3, nfb=(47e3, 0.0), presence=2000.0),
    'vox': dict(cc=[0.047e-6, 0.047e-6, 0.047e-6, 0.047e-6, 0.047e-6, 0.047e-6], rg=[1e6, 1e6, 1e6, 1e6, 1e6, 1e6],
                rk=[1500, 1500, 1500, 1500, 1500, 1500], ck=[25e-6, 25e-6, 25e-6, 25e-6, 25e-6, 25e-6],
                rs=[68e3, 100e3, 100e3, 100e3, 100e3, 100e3], cm=[60e-12, 60e-12, 60e-12, 60e-12, 60e-12, 60e-12],
                ra=220e3, pcc=0.047e-6, prg=1e6, nfb=(0.0, 0.0), presence=2500.0),
    'bass': dict(cc=[0.047e-6, 0.047e-6, 0.1e-6, 0.047e-6, 0.047e-6, 0.047e-6], rg=[1e6, 1e6, 1e6, 1e6, 1e6, 1e6],
                 rk=[1500, 1500, 1500, 1500, 1500, 1500], ck=[25e-6, 25e-6, 25e-6, 25e-6, 25e-6, 25e-6],
                 rs=[68e3, 100e3, 100e3, 100e3, 100e3, 100e3], cm=[60e-12, 60e-12, 60e-12, 60e-12, 60e-12, 60e-12],
                 ra=100e3, pcc=0.1e-6, prg=1e6, nfb=(47e3, 0.0), presence=1000.0),
}

# Per family, the parts of the input, bright switch and power-tube grids (tweed: row 1's):
#   rin/cin: input grid leak and coupling capacitor (Ohm, F), the input shelf's corner;
#   cbright: bright capacitor across the 1M volume pot (F; 0 none) and the depth (dB) of the
#     shelf it leaves below its corner at the volume's usual setting;
#   rpi/cpg: the phase inverter's output resistance and the power tubes' grid input
#     capacitance with its Miller part (Ohm, F), the corner of the power-input shelf.
INPUT_PARTS = {
    'tweed': dict(rin=1e6, cin=0.0159e-6, cbright=0.0, brightDb=0.0, rpi=40e3, cpg=100e-12),
    'blackface': dict(rin=1e6, cin=0.022e-6, cbright=120e-12, brightDb=-9.0, rpi=47e3, cpg=100e-12),
    'marshall': dict(rin=470e3, cin=0.022e-6, cbright=470e-12, brightDb=-6.0, rpi=33e3, cpg=180e-12),
    'highgain': dict(rin=1e6, cin=0.0047e-6, cbright=120e-12, brightDb=-9.0, rpi=47e3, cpg=220e-12),
    'vox': dict(rin=1e6, cin=0.047e-6, cbright=100e-12, brightDb=-12.0, rpi=56e3, cpg=50e-12),
    'bass': dict(rin=1e6, cin=0.1e-6, cbright=330e-12, brightDb=-4.5, rpi=47e3, cpg=330e-12),
}

# The grid-current bias shift after the gain control, per family (tweed: row 1's):
#   depth: how much of the coupling capacitor's charge the grid leak keeps (the one-pole's
#     gain); polarity: which half-wave drives the grid into conduction at that point, and
#     through how much of a grid stopper (the tweed and blackface grids see the inverted
#     swing fully; the Marshall's and the high-gain heads' DC-coupled followers clamp the
#     other half-wave); clamp: the swing at which grid current limits the charge.
BIAS_SHIFT = {
    'tweed': (-1.0, -1.0, 1.0),
    'blackface': (-0.8, -1.0, 0.8),
    'marshall': (-0.9, 0.8, 0.9),
    'highgain': (-0.6, 1.0, 0.5),
    'vox': (-0.7, -0.6, 0.7),
    'bass': (-0.4, -0.5, 0.6),
}


# The output transformer's treble corner per family, R / (2 pi L): the primary's load (Ohm)
# over its leakage inductance (H). It sets the first feedback shelf's corner, the shelf
# that sits in the output path inside the feedback loop (tweed: row 1's 16 kHz). The
# high-feedback blackface heads' transformers reach highest (a lower corner would add
# phase lag where their loop is near oscillation), the bass heads' large cores lowest.
OUTPUT_TRANSFORMER = {
    'tweed': (4000.0, 0.04), 'blackface': (4000.0, 0.032), 'marshall': (3400.0, 0.045),
    'highgain': (4000.0, 0.035), 'vox': (8000.0, 0.12), 'bass': (1700.0, 0.03),
}

# The feedback network's second shelf per family, its gain (dB) at the corner the family
# gives it (FEEDBACK_SHELF2_HZ): a capacitor across the lower leg of the feedback divider
# takes that much of the fed-back treble away (blackface, Marshall, high-gain), a series
# capacitor that much of the fed-back bass below the corner (bass heads); the tweed and
# vox heads have neither (vox: no feedback at all).
FEEDBACK_SHELF2_DB = {'tweed': 0.0, 'blackface': -3.0, 'marshall': -4.5, 'highgain': -6.0, 'vox': 0.0,
                      'bass': -6.0}

# How fast the tremolo's gain follows its oscillator, per family (Hz, 1 / (2 pi tau)): the
# blackface heads' light-dependent resistor is slowest, the bias-vary tremolos of the tweed,
# vox and Marshall-style heads follow their oscillator's coupling network, the high-gain
# heads' solid-state tremolo fastest. A row without tremolo keeps row 1's 100 Hz (its gain
# is a constant, the smoother passes it unchanged).
TREMOLO_SMOOTH_HZ = {'tweed': 20.0, 'blackface': 12.0, 'marshall': 25.0, 'highgain': 40.0, 'vox': 30.0,
                     'bass': 16.0}

# Each stage's extra section, from the network at its plate, per family and stage:
#   ('bypass', Rs, C): a capacitor with a series resistor across the plate's output
#     resistance (plate load parallel to rp): a high shelf down to Rs / (Rout + Rs) from
#     1 / (2 pi (Rout + Rs) C);
#   ('cap', 0, C): a capacitor alone there, a lowpass at 1 / (2 pi Rout C);
#   None: no network, the flat section of row 1 (the tweed family has none; the Marshall
#     family's first stage neither: its bright capacitor's lift, 470p across the 470k mixing
#     resistor, took the presence control's effect away with the knobs up and drove its
#     tremolo to the output limiter).
# The six-stage heads (rows 41-49) keep flat sections: their fixed equalisers and their
# last stage's lowpass (LAST_STAGE_LOWPASS) shape them.
STAGE_NETWORK = {
    'tweed': [None] * 4,
    'blackface': [None, ('bypass', 47e3, 250e-12), None, None],
    'marshall': [None, ('bypass', 100e3, 100e-12), None, None],
    'highgain': [('bypass', 22e3, 470e-12), ('bypass', 47e3, 220e-12), ('cap', 0.0, 470e-12), None],
    'vox': [('bypass', 100e3, 100e-12), None, None, None],
    'bass': [None, ('bypass', 47e3, 470e-12), ('cap', 0.0, 1e-9), None],
}


def transformer_hz(fam):
    """The output transformer's treble corner (Hz): its load over its leakage inductance."""
    r, l = OUTPUT_TRANSFORMER[fam]
    return r3(r / (2.0 * math.pi * l))


def stage_network(fam, i):
    """Kind, corner (Hz) and gain (dB) of the extra section of stage i, or None."""
    net = STAGE_NETWORK[fam][i] if i < 4 else None
    if net is None:
        return None
    form, rs, c = net
    rout = 1.0 / (1.0 / FAMILIES[fam]['ra'] + 1.0 / 62.5e3)
    if form == 'cap':
        return 0.0, r3(rc_hz(rout, c)), 0.0
    return 3.0, r3(rc_hz(rout + rs, c)), r3(20.0 * math.log10(rs / (rout + rs)))


def stage_bias(fam, i):
    """Operating point of stage i from its cathode voltage: the plate current of the
    triode (B+ 250 V over plate load, plate resistance and the cathode resistor as seen
    from the plate) times the cathode resistor, 2 V per unit of the curves' grid span,
    relative to the 1500 Ohm, 100k stage of row 1 (0.18); a colder stage sits lower."""
    mu, rp = 100.0, 62.5e3

    def vk(rk, ra):
        return 250.0 * rk / (ra + rp + (mu + 1) * rk)

    return r3(max(-0.85, min(0.72, 0.18 + (vk(1500.0, 100e3) - vk(fam['rk'][i], fam['ra'])) / 2.0)))

# Row facts: topology, tone-stack kind, stages in use, eq0 kind, eq1 kind, tremolo, detector, family
ROWS = {
    0: (1, 10, 2, 4, 11, 'U', 1, 'tweed'), 1: (5, 13, 3, 11, 11, 'U', 1, 'tweed'),
    2: (0, 5, 3, 11, 11, 'A', 1, 'blackface'), 3: (0, 5, 3, 11, 11, 'A', 1, 'blackface'),
    4: (0, 9, 3, 11, 11, 'A', 0, 'blackface'), 5: (0, 8, 3, 11, 11, 'A', 0, 'blackface'),
    6: (1, 7, 2, 4, 11, 'A', 0, 'blackface'), 7: (5, 14, 3, 11, 11, 'U', 0, 'marshall'),
    8: (6, 22, 2, 11, 11, 'B', 1, 'vox'), 9: (0, 2, 3, 11, 11, 'A', 1, 'blackface'),
    10: (5, 19, 3, 4, 11, 'U', 0, 'marshall'), 11: (5, 19, 3, 11, 11, 'U', 0, 'marshall'),
    12: (5, 16, 3, 11, 11, 'U', 1, 'marshall'), 13: (10, 31, 3, 11, 4, 'U', 0, 'bass'),
    14: (4, 21, 3, 11, 11, 'U', 1, 'marshall'), 15: (8, 27, 4, 11, 11, 'U', 1, 'highgain'),
    16: (3, 1, 4, 11, 11, 'U', 1, 'highgain'), 17: (2, 1, 3, 11, 11, 'U', 1, 'highgain'),
    18: (2, 1, 3, 11, 11, 'U', 1, 'highgain'), 19: (3, 26, 4, 11, 11, 'U', 1, 'highgain'),
    20: (3, 24, 4, 5, 11, 'U', 1, 'highgain'), 21: (6, 22, 2, 11, 11, 'U', 0, 'vox'),
    22: (3, 29, 4, 4, 11, 'U', 0, 'highgain'), 23: (4, 28, 3, 11, 11, 'U', 0, 'highgain'),
    24: (0, 30, 3, 11, 11, 'U', 0, 'highgain'), 25: (4, 1, 3, 5, 11, 'A', 1, 'marshall'),
    26: (3, 25, 4, 5, 11, 'A', 0, 'highgain'), 27: (4, 20, 3, 11, 11, 'A', 0, 'marshall'),
    28: (0, 2, 3, 4, 11, 'A', 0, 'blackface'), 29: (1, 3, 2, 11, 11, 'A', 1, 'tweed'),
    30: (5, 19, 3, 11, 11, 'A', 0, 'marshall'), 31: (6, 23, 2, 6, 11, 'A', 0, 'vox'),
    32: (10, 31, 3, 4, 4, 'A', 0, 'bass'), 33: (1, 10, 2, 4, 11, 'A', 0, 'tweed'),
    34: (1, 5, 2, 4, 11, 'A', 0, 'blackface'), 35: (0, 5, 3, 4, 11, 'A', 1, 'blackface'),
    36: (10, 31, 3, 11, 4, 'U', 0, 'bass'), 37: (4, 1, 3, 11, 11, 'U', 0, 'marshall'),
    38: (8, 27, 4, 11, 11, 'U', 1, 'highgain'), 39: (4, 20, 3, 11, 11, 'U', 0, 'marshall'),
    40: (3, 26, 4, 11, 11, 'U', 1, 'highgain'), 41: (12, 33, 6, 11, 11, 'U', 1, 'highgain'),
    42: (13, 33, 6, 11, 11, 'U', 1, 'highgain'), 43: (11, 32, 6, 11, 11, 'U', 1, 'highgain'),
    44: (14, 34, 2, 4, 11, 'A', 1, 'marshall'), 45: (15, 35, 2, 4, 11, 'A', 1, 'marshall'),
    46: (16, 36, 6, 4, 11, 'A', 1, 'highgain'), 47: (16, 36, 6, 4, 5, 'A', 1, 'highgain'),
    48: (17, 38, 6, 4, 11, 'A', 1, 'highgain'), 49: (17, 42, 6, 4, 4, 'A', 1, 'highgain'),
}

# gain1Db, gain1Taper, gain2Db, gain2Taper, gain3Taper, shelfHzTaper, shelfGainTaper, powerDriveDb, powerGainDb, outputLevelDb
CONTROLS = {
    0: (36, 5, 36, 12, 5, 5, 5, 0, 15, -5), 1: (28, 54, 28, 54, 5, 59, 58, 20, 12, -1),
    2: (34, 62, 0, 6, 5, 66, 65, 12, 19, -4), 3: (34, 62, 0, 6, 5, 5, 5, 12, 19, -4),
    4: (36, 67, 0, 6, 5, 71, 70, 14, 14, -3), 5: (36, 67, 0, 6, 5, 71, 70, 15, 15, -3),
    6: (36, 62, 0, 6, 5, 5, 5, 0, 24, -1), 7: (34, 74, 28, 74, 5, 83, 82, 21, 12, -4),
    8: (33, 17, 0, 17, 5, 21, 20, 16, 24, -4), 9: (35, 67, 0, 6, 5, 71, 70, 12, 12, 0),
    10: (32, 74, 28, 74, 5, 79, 78, 22, 18, -5), 11: (36, 74, 28, 74, 5, 79, 78, 22, 18, -7),
    12: (36, 74, 28, 74, 5, 79, 78, 22, 15, -6), 13: (25, 17, 19, 17, 5, 100, 99, 2, 18, -2),
    14: (18, 36, 0, 6, 3, 44, 43, 17, 14, -3.5), 15: (40, 45, 22, 52, 3, 50, 49, 16, 10, -5),
    16: (36, 36, 0, 6, 3, 44, 43, 20, 12, -5.5), 17: (24, 12, 0, 6, 3, 5, 5, 20, 12, -4),
    18: (12, 12, 0, 6, 3, 5, 5, 20, 12, -2), 19: (36, 36, 0, 6, 3, 44, 43, 18, 12, -6),
    20: (36, 36, 0, 6, 3, 44, 43, 20, 12, -3), 21: (36, 17, 0, 6, 3, 30, 29, 20, 24, -4),
    22: (37, 36, 0, 6, 4, 109, 108, 17, 14, -4.5), 23: (35, 36, 0, 6, 4, 109, 108, 17, 14, -4.5),
    24: (35, 67, 0, 6, 3, 71, 70, 12, 14, -2.5), 25: (36, 11, 0, 6, 3, 91, 90, 14, 20, -7),
    26: (36, 36, 0, 6, 2, 92, 5, 10, 20, -7), 27: (22, 36, 0, 6, 3, 50, 49, 18, 16, -6.5),
    28: (28, 62, 0, 6, 3, 66, 65, 24, 12, -1), 29: (36, 12, 0, 6, 1, 5, 5, 4, 24, -1),
    30: (36, 74, 0, 6, 3, 79, 78, 18, 24, -4.5), 31: (24, 17, 0, 6, 1, 21, 20, 24, 16, -2),
    32: (20, 17, 0, 6, 3, 105, 104, 6, 18, -3), 33: (32, 5, 0, 6, 5, 5, 5, 0, 22, -1),
    34: (36, 8, 0, 6, 5, 5, 5, 3, 20, -5), 35: (34, 62, 0, 6, 5, 5, 5, 3, 19, -5),
    36: (32, 17, 0, 6, 5, 100, 99, 24, 14, 7), 37: (24, 36, 0, 6, 3, 5, 5, 17, 24, -7.5),
    38: (30, 45, 24, 52, 3, 81, 80, 16, 12, -5), 39: (18, 36, 0, 6, 3, 44, 43, 18, 18, -8),
    40: (36, 36, 0, 6, 3, 44, 43, 14, 20, -2), 41: (33, 5, 10, 12, 121, 5, 5, 45.8, 0, -8),
    42: (40, 7, 36, 12, 121, 5, 5, 45.8, 0, -7), 43: (40, 7, 36, 12, 120, 5, 5, 40.8, 0, -5),
    44: (40, 7, 0, 6, 23, 5, 5, 16.8, 17.2, -4), 45: (40, 7, 0, 6, 23, 5, 5, 14.4, 16.8, -4),
    46: (40, 7, 0, 6, 129, 5, 5, 29.4, -2.6, -4), 47: (40, 7, 0, 6, 129, 5, 5, 24.6, -2.6, -4),
    48: (40, 7, 0, 6, 129, 5, 5, 23.4, -2.6, -4), 49: (40, 7, 0, 6, 129, 5, 5, 22.8, -2.6, -4),
}

# Curves: 'tanh', 'sc4', 'sc2' are the generic curves; numbers are stage curves.
# Listed uses (drivers, power tubes, the stages named for curves 06, 16, 26, 41, 31, 34, 35)
# are the published ones; the remaining preamp stages take the remaining falling curves
# in row order so that every curve in use serves at least one stage.
POWER = {r: 'tanh' for r in (6, 10, 11, 15, 16, 17, 18, 19, 20, 22, 23, 24, 26, 27, 28, 33, 38, 39, 41, 42, 43)}
POWER.update({r: 1 for r in (1, 2, 3, 7)})
POWER.update({r: 2 for r in (4, 5, 8, 9, 12, 13, 14, 21, 25, 30, 31, 32, 35, 36, 37, 40)})
POWER.update({29: 'sc4', 0: 4, 34: 5})
POWER.update({r: 'sc2' for r in range(44, 50)})
DRIVER = {r: 20 for r in (7, 12, 14, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 30, 37, 39, 40, 41, 42, 43)}
DRIVER.update({32: 2, 15: 'tanh', 28: 'tanh', 31: 'tanh', 38: 'tanh', 6: 'sc4', 33: 'sc4', 1: 29})
DRIVER.update({0: 29, 2: 4, 3: 4, 4: 5, 5: 5, 9: 5, 8: 10, 21: 10, 10: 15, 11: 15, 13: 25, 36: 25,
               29: 29, 34: 29, 35: 29, 44: 25, 45: 25, 46: 25, 47: 25, 48: 25, 49: 25})
FIXED_STAGE = {(0, 0): 26, (1, 0): 26, (6, 0): 26, (33, 0): 26, (34, 0): 26, (1, 1): 26, (1, 2): 28,
               (4, 2): 6, (5, 2): 6, (9, 2): 6, (24, 2): 6, (18, 1): 16, (23, 1): 16,
               (41, 0): 35, (41, 1): 31, (41, 2): 34, (41, 3): 41, (41, 4): 41, (41, 5): 41,
               (28, 2): 'tanh', (31, 0): 'tanh', (31, 1): 'tanh', (36, 2): 'tanh', (38, 2): 'tanh', (38, 3): 'tanh'}
for r in (14, 16, 17, 18, 22, 26, 27, 37, 39, 46, 47, 48, 49):
    FIXED_STAGE[(r, 0)] = 16
UNUSED = {17, 32, 33, 42, 43, 45, 49, 50}
FALLING_POOL = [c for c in (3, 7, 8, 9, 11, 12, 13, 14, 18, 19, 21, 22, 23, 24, 27, 30, 34, 37, 41, 44, 46, 47, 48,
                            51, 52, 54, 35, 36, 38, 39, 40, 53) if c not in UNUSED]

# Row 1, complete (the reference circuit).
ROW1_STAGES = [(4096, 26, -1.4120124744561, 3.05042357350854), (2048, 26, -1.4120124744561, 3.05042357350854),
               (2048, 28, -1.17770093232821, 2.59831708631473)]
ROW41_RANGES = [(-3.148257, 2.202473), (-0.84433684664832, 1.76577917136792), (-1.01307133147549, 1.95937864970189),
                (-3.235407, 1.339059), (-2.331373, 1.096231), (-1.0, 1.0)]


# Level calibration. The measured stage curves map the plate swing of a stage to +-1 over
# the grid span of the sweep, so a chain of them loses the voltage gain the real stages
# have, and by a different amount in every row (curves, ranges and tone stacks differ).
# What a row lost is given back as make-up gain on its last preamp stages (filled from the
# last stage backwards, each stage up to the table's limit of 44.4 dB; a negative figure
# pads the stages instead, see stageFilterDb), so that the row at its default controls,
# played through its Moldaven channel level, gives a nominal guitar (0.2 full scale) at
# about -22 dBFS RMS. The figures are measured (tests/moldaven/moldaven_levels_test.cpp
# prints the level of every row); rows that already play at -30 dBFS or louder keep 0 dB.
LEVEL_MAKEUP_DB = {
    0: 14.1,
    2: 42.2,
    3: 42.6,
    4: 50.9,
    5: 38.3,
    9: 54.8,
    13: 22.5,
    14: 34.6,
    15: 57.0,
    16: 61.1,
    17: 106.6,
    18: 95,
    19: 37.3,
    20: 37.9,
    22: 61.3,
    23: 37.4,
    24: 62.6,
    26: 36.8,
    27: 31.1,
    28: 24.8,
    29: 16.7,
    32: 25.1,
    34: 17.8,
    35: 39.6,
    37: 18.2,
    38: 45.3,
    39: 31.9,
    40: 31.0,
    43: 115.0,
    44: 38.6,
    45: 49.1,
    46: 91.5,
    47: 95.1,
    48: 130.5,
    49: 131.0,
}


# Level make-up (dB) of a row whose stage gains are fixed and so cannot carry it: into the
# power section and after the power stage. Row 41's chain stays short of clipping at a
# guitar's level, so a make-up after it alone would scale a hot input as much as a nominal
# one (60 times full scale); into the power section its limit bounds it. The power stage
# then plays about 6 dB below the row's sibling channels (42, 43), which the output
# make-up gives back (tests/moldaven/moldaven_levels_test.cpp prints the levels).
# The other rows here moved when their stages' operating points came from their cathode
# circuits (row 38's lead channel by 11 dB, the others by 0.7 to 7 dB): the output make-up
# puts each back at the level it played at before (tests/moldaven/moldaven_levels_test.cpp).
# The six-stage rows' power stage takes only the gain of the first feedback shelf, not its
# corner's response, so their output transformer's higher corner (OUTPUT_TRANSFORMER) raised
# them by 0.99 dB at every level and frequency: their output make-up takes it back.
MAKEUP_DB = {41: (60.0, 5.01), 14: (0.0, -2.6), 15: (0.0, 1.0), 22: (0.0, 0.7), 23: (0.0, 1.9), 24: (0.0, -3.1),
             27: (0.0, -2.9), 28: (0.0, -4.2), 31: (0.0, -6.8), 37: (0.0, -2.8), 38: (0.0, 10.8),
             39: (0.0, -2.9), 42: (0.0, -0.99), 43: (0.0, 1.31), 46: (0.0, -0.99), 47: (0.0, -0.99),
             48: (0.0, -0.99), 49: (0.0, -0.99)}


# Rows whose driver is the exact tanh (it carries the full gain the measured driver curves
# lose) drive the power tubes into their limit, and the power gain the table publishes for
# them then sets a level no stage pad can lower: their power-tube curve reads a wider grid
# span (the factor), so that the same drive reaches a proportionally smaller part of it.
POWER_SPAN_SCALE = {}


# Rows whose power stage, with the family's feedback figure, sustains an oscillation of
# about 7 kHz with no input (the loop's gain at the phase the oversampling filters add is
# above 1 there): the figure halved until silence stays silent (the battery in
# tests/vork).
FEEDBACK_SCALE = {2: 0.5, 3: 0.5, 6: 0.5, 28: 0.5, 29: 0.125, 35: 0.5}


# Presence depth at full travel per family (the dB of the feedback treble that is left);
# the JCM800 rows take all of it away (exactly 0), rows 29 and 31 raise their output shelf.
FAMILY_PRESENCE_DB = {'tweed': -90.0, 'blackface': -12.0, 'marshall': -18.0, 'highgain': -15.0, 'vox': -12.0,
                      'bass': -9.0}
PRESENCE_DB = {14: -1000000.0, 39: -1000000.0, 29: 9.0, 31: 12.0}
# The tweed deluxe's shelf from the family's 400 Hz would take 1 kHz with the treble: its
# corner sits above the midrange (row 1 keeps its published 400 Hz); so does the scooped
# bass head's, whose 1 kHz corner left its treble nearly alone.
PRESENCE_HZ = {0: 3000.0, 32: 3000.0}
# Rows whose presence raises the shelf after the power stage: the shelf's corner and its
# level at no presence (the presence adds to it).
PRESENCE_SHELF = {29: (2500.0, -6.0), 31: (2500.0, -6.0)}


# Exactly-zero figures, by the counts the table publishes:
#  - the power-input shelf above 40 kHz (a lowpass at the oversampled rate) in the 24
#    rows of most gain, whose fizz it keeps off the power tubes; the others a finite
#    cut there, spread over -9 .. 0 dB;
#  - the first feedback shelf above 16 kHz in 30 rows; the blackface and Marshall-style
#    rows a finite cut there (the high-gain rows' loops would take the fizz as drive);
#  - the second feedback shelf in the two rows whose feedback is weakest (29, 31);
#  - the supply ripple in 32 rows: valve-rectified and lightly filtered supplies hum;
#  - the last stage's extra section of the high-gain rows 41 to 49 above 16 kHz (9 entries).
POWER_SHELF_ZERO = {1, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 26, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}
POWER_SHELF_CUTS = [-9.0, -6.0, -3.0, 0.0]
FEEDBACK_SHELF_CUT = {r: c for r, c in zip((2, 3, 4, 5, 6, 9, 28, 34, 35, 7, 10, 11, 12, 14, 25, 27, 30, 37),
                                           [-12.0, -9.0, -6.0] * 6)}
FEEDBACK_SHELF2_ZERO = {29, 31}
FEEDBACK_SHELF2_HZ = {'tweed': 20.0, 'blackface': 12000.0, 'marshall': 15000.0, 'highgain': 18000.0, 'vox': 25000.0,
                      'bass': 10.0}
RIPPLE_DB = {0: -34.0, 1: -34.0, 29: -34.0, 33: -34.0, 8: -34.0, 21: -28.0, 31: -34.0,
             2: -52.0, 3: -55.0, 4: -58.0, 5: -61.0, 6: -64.0, 9: -67.0, 28: -70.0, 34: -73.0, 35: -76.0,
             13: -88.0, 32: -100.0}
LAST_STAGE_LOWPASS = set(range(41, 50))

# Output equaliser of each row in use (kind from the row facts): centre or corner (Hz),
# gain (dB), Q; a band its topology never runs (eqBands[1] outside topology 10) holds the
# ends of the published ranges.
EQ_BANDS = {
    (0, 0): (720.0, -2.5, 0.8), (6, 0): (900.0, -3.0, 0.7), (10, 0): (1800.0, 2.0, 1.2), (20, 0): (120.0, 3.5, 0.7),
    (22, 0): (650.0, -4.0, 1.0), (25, 0): (90.0, 2.5, 0.6), (26, 0): (110.0, 4.0, 0.7), (28, 0): (2400.0, 1.5, 1.4),
    (31, 0): (4500.0, -4.5, 0.7), (32, 0): (500.0, -6.0, 0.5), (33, 0): (800.0, -2.0, 0.9), (34, 0): (850.0, -3.0, 0.7),
    (35, 0): (780.0, -3.5, 0.8), (44, 0): (3200.0, -2.0, 2.0), (45, 0): (2800.0, -3.0, 1.8), (46, 0): (700.0, -1.5, 0.5),
    (47, 0): (650.0, -2.5, 0.6), (48, 0): (900.0, -3.0, 0.9), (49, 0): (1100.0, -2.0, 1.1),
    (13, 1): (60.0, 4.0, 0.9), (32, 1): (45.0, 6.0, 0.7), (36, 1): (80.0, 3.0, 1.0),
    (47, 1): (28.0, 16.8, 0.06), (49, 1): (10000.0, -25.8, 2.7),
}


# Power section per family (the tweed figures are row 1's): the power tubes' operating
# point and the limits and gains of their bias shift (class-A vox heads biased hottest,
# the bass heads coldest), the feedback highpass and the sag drive; the corner
# of the power drive's lowpass (kHz), of the output highpass, of the bias-shift smoothing
# and of the power envelope (Hz), and the supply sag: envelope corner (Hz), input and
# output scale (dB) and threshold. Valve-rectified supplies sag deepest and slowest; the
# high-gain heads' stiffer supplies react fast and only to large swings; the bass heads
# pass the lowest octave.
FAMILY_POWER = {
    'tweed': dict(powerBias=-0.4, crossShiftLimit=8.0, crossShiftPosA=-1.2, crossShiftNegA=-0.6, crossShiftNegB=-1.2, crossShiftPosB=-0.6, feedbackHighpassHz=10.0, powerEnvelopeGain=-1.0, outputShiftScale=1.0, outputShiftClamp=1.0,
                  powerDriveLowpassKhz=8.0, outputHighpassHz=40.0, powerSmoothHz=10.0, powerEnvelopeHz=6.0,
                  sagEnvelopeHz=6.0, sagGainADb=10.0, sagGainBDb=10.0, sagThreshold=0.0),
    'blackface': dict(powerBias=-0.45, crossShiftLimit=6.0, crossShiftPosA=-1.0, crossShiftNegA=-0.5, crossShiftNegB=-1.0, crossShiftPosB=-0.5, feedbackHighpassHz=12.0, powerEnvelopeGain=-0.9, outputShiftScale=0.9, outputShiftClamp=0.9,
                  powerDriveLowpassKhz=12.0, outputHighpassHz=20.0, powerSmoothHz=12.0, powerEnvelopeHz=10.0,
                      sagEnvelopeHz=10.0, sagGainADb=8.0, sagGainBDb=8.0, sagThreshold=0.1),
    'marshall': dict(powerBias=-0.5, crossShiftLimit=5.0, crossShiftPosA=-1.4, crossShiftNegA=-0.8, crossShiftNegB=-1.4, crossShiftPosB=-0.7, feedbackHighpassHz=8.0, powerEnvelopeGain=-0.8, outputShiftScale=0.8, outputShiftClamp=0.8,
                  powerDriveLowpassKhz=10.0, outputHighpassHz=30.0, powerSmoothHz=8.0, powerEnvelopeHz=8.0,
                     sagEnvelopeHz=8.0, sagGainADb=12.0, sagGainBDb=10.0, sagThreshold=0.05),
    'highgain': dict(powerBias=-0.35, crossShiftLimit=4.0, crossShiftPosA=-0.8, crossShiftNegA=-0.4, crossShiftNegB=-0.8, crossShiftPosB=-0.4, feedbackHighpassHz=15.0, powerEnvelopeGain=-0.7, outputShiftScale=0.7, outputShiftClamp=0.6,
                  powerDriveLowpassKhz=7.0, outputHighpassHz=25.0, powerSmoothHz=16.0, powerEnvelopeHz=14.0,
                     sagEnvelopeHz=20.0, sagGainADb=6.0, sagGainBDb=6.0, sagThreshold=0.2),
    'vox': dict(powerBias=-0.3, crossShiftLimit=8.0, crossShiftPosA=-0.6, crossShiftNegA=-0.3, crossShiftNegB=-0.6, crossShiftPosB=-0.3, feedbackHighpassHz=10.0, powerEnvelopeGain=-1.0, outputShiftScale=1.0, outputShiftClamp=1.0,
                  powerDriveLowpassKhz=14.0, outputHighpassHz=35.0, powerSmoothHz=6.0, powerEnvelopeHz=6.0,
                sagEnvelopeHz=4.0, sagGainADb=14.0, sagGainBDb=12.0, sagThreshold=0.0),
    'bass': dict(powerBias=-0.54, crossShiftLimit=3.0, crossShiftPosA=-1.5, crossShiftNegA=-1.0, crossShiftNegB=-1.5, crossShiftPosB=-0.8, feedbackHighpassHz=4.0, powerEnvelopeGain=-0.6, outputShiftScale=0.6, outputShiftClamp=0.5,
                  powerDriveLowpassKhz=6.0, outputHighpassHz=2.0, powerSmoothHz=4.0, powerEnvelopeHz=20.0,
                 sagEnvelopeHz=2.0, sagGainADb=4.0, sagGainBDb=4.0, sagThreshold=0.25),
}


def cathode_shelf(fam, i):
    """Corner (Hz) and depth (dB) of the cathode-bypass low shelf of stage i."""
    rk, ck = fam['rk'][i], fam['ck'][i]
    if ck == 0.0:
        return 1.0, 0.0  # unbypassed: flat
    mu, rp, ra = 100.0, 62.5e3, fam['ra']
    bypassed = mu * ra / (rp + ra)
    unbypassed = mu * ra / (rp + ra + (mu + 1) * rk)
    depth = 20 * math.log10(unbypassed / bypassed)
    return min(900.0, rc_hz(rk, ck)), max(-12.0, depth)


def build_row(r):
    topo, kind, nstages, eq0, eq1, trem, det, famname = ROWS[r]
    fam = FAMILIES[famname]
    g1, t1, g2, t2, t3, tsh, tsg, pdrive, pgain, outlvl = CONTROLS[r]
    row = {}
    row['topology'] = topo
    # input shelf: the input's grid leak and coupling capacitor remove DC and the lowest bass;
    # rows 41-43 and 46-49 (solid input buffers) pass everything (0 dB)
    parts = INPUT_PARTS[famname]
    row['inputShelfHz'] = r3(min(70.0, max(1.0, rc_hz(parts['rin'], parts['cin']))))
    row['inputShelfDb'] = 0.0 if r in (41, 42, 43) else -1000000.0
    row.update(gain1Db=g1, gain1Taper=t1, gain2Db=g2, gain2Taper=t2, gain3Db=0.0, gain3Taper=t3)
    row['toneStackKind'] = kind
    # bright switch: the bright capacitor across the 1M volume pot, a shelf at 1/(2 pi R C);
    # the level it adds is two thirds of the depth it leaves below the corner
    bright = parts['cbright'] > 0.0
    row['brightShelfHz'] = r3(min(3000.0, rc_hz(1e6, parts['cbright']))) if bright else 1.0
    row['brightShelfDb'] = parts['brightDb'] if bright else 0.0
    row['brightLevelDb'] = r3(-parts['brightDb'] * 2.0 / 3.0) if bright else 0.0
    row.update(gainShelfHzTaper=tsh, gainShelfGainTaper=tsg, gainShelfLevelDb=0.0)
    stages = []
    pool = iter(FALLING_POOL[(r * 5) % len(FALLING_POOL):] + FALLING_POOL[:(r * 5) % len(FALLING_POOL)])
    for i in range(6):
        if i >= nstages:
            stages.append((0, 6, 0.0, 1.0))
            continue
        curve = FIXED_STAGE.get((r, i))
        if curve is None:
            curve = next(pool)
        if r == 1:
            stages.append(ROW1_STAGES[i])
            continue
        n = 4096 if (i == 0 and famname == 'tweed') else 2048
        lo, hi = ROW41_RANGES[i] if nstages == 6 else ROW1_STAGES[min(i, 2)][2:]
        if r in (15, 38) and i == 0:
            lo, hi = 1.415, -9.288  # read backwards: the inverting input stage of this channel
        stages.append((n, curve, lo, hi))
    row['stages'] = stages
    # stage gains: 0 dB where the stage curve carries the gain; the six-stage rows use row 41's
    if nstages == 6:
        row['stageGainDb'] = [9.0, 44.4, 13.4, 0.0, 0.0, 0.0]
    else:
        row['stageGainDb'] = [0.0] * 6
    # level calibration: the make-up gain after the preamp (see LEVEL_MAKEUP_DB)
    makeup = LEVEL_MAKEUP_DB.get(r, 0.0)
    # six-stage rows end in a clipped chain, which make-up after it cannot raise: theirs
    # goes in at the front. Row 41's stage gains are fixed: its make-up goes into the power
    # section and after it (MAKEUP_DB).
    order = [] if r == 41 else [0, 2, 3, 4, 5, 1] if nstages == 6 else list(reversed(range(nstages)))
    for i in order:
        if makeup <= 0.0:
            break
        add = min(makeup, 44.4 - row['stageGainDb'][i])
        row['stageGainDb'][i] = r3(row['stageGainDb'][i] + add)
        makeup -= add
    row['stageBias'] = [stage_bias(fam, i) if i < nstages else 0.0 for i in range(6)]
    # bias shift: grid-leak charging of the coupling capacitor of stage 1
    depth, polarity, clamp = BIAS_SHIFT[famname]
    row.update(biasShiftDepth=depth, biasShiftPolarity=polarity, biasShiftClamp=clamp,
               biasShiftHz=r3(min(200.0, max(5.0, rc_hz(fam['rg'][1], fam['cc'][1] * 2)))))
    row['stageLowpassKhz'] = [r3(min(50.0, rc_hz(fam['rs'][i], fam['cm'][i]) / 1000.0)) if i < nstages else 1.0
                              for i in range(6)]
    row['stageCouplingHz'] = [r3(min(107.0, max(1.0, rc_hz(fam['rg'][i], fam['cc'][i])))) if i < nstages else 1.0
                              for i in range(6)]
    shelves = [cathode_shelf(fam, i) if i < nstages else (1.0, 0.0) for i in range(6)]
    row['stageShelfHz'] = [r3(s[0]) for s in shelves]
    row['stageShelfDb'] = [r3(s[1]) for s in shelves]
    row['stageFilterHz'] = [1.0] * 6
    row['stageFilterDb'] = [0.0] * 6
    row['stageFilterKind'] = [2.0, 2.0, 3.0, 3.0, 3.0, 3.0]
    for i in range(nstages if nstages < 6 else 0):
        net = stage_network(famname, i)
        if net is not None:
            row['stageFilterKind'][i], row['stageFilterHz'][i], row['stageFilterDb'][i] = net
    if r in LAST_STAGE_LOWPASS:
        last = nstages - 1
        row['stageFilterKind'][last] = 3.0
        row['stageFilterHz'][last] = 16000.0
        row['stageFilterDb'][last] = -1000000.0
    # a negative make-up is a pad: each stage's extra section as a high shelf from 1 Hz
    # (a flat gain), filled from the last stage backwards, each down to -16 dB
    pad = -LEVEL_MAKEUP_DB.get(r, 0.0)
    for i in reversed(range(nstages)):
        if pad <= 0.0:
            break
        cut = min(pad, 16.0)
        row['stageFilterKind'][i] = 3.0
        row['stageFilterDb'][i] = r3(-cut)
        pad -= cut
    # power section (row 1 reference; feedback from the family's NFB resistor)
    nfb_r = fam['nfb'][0]
    row['feedbackAmount'] = 0.0 if nfb_r == 0.0 else r3(min(14.0, 1.7 * 27e3 / nfb_r * (1.0 if nfb_r > 5e3 else 0.1))
                                                        * FEEDBACK_SCALE.get(r, 1.0))
    row['powerDriveDb'] = pdrive
    row['powerCurveBias'] = 0.28 if DRIVER[r] == 20 else 0.5 if isinstance(DRIVER[r], int) else 0.0
    row.update(powerEnvelopeGain=-1.0, outputShiftScale=1.0, outputShiftClamp=1.0, powerGainDb=pgain,
               powerBias=-0.4, crossShiftLimit=8.0, crossShiftPosA=-1.2, crossShiftNegA=-0.6, crossShiftNegB=-1.2,
               crossShiftPosB=-0.6)
    drv = DRIVER[r]
    if drv == 20:
        dstage = (2048, 20, -1.5, 7.24)
    elif isinstance(drv, int):
        dstage = (2048, drv, -1.07396417267233, 3.78139703181536)
    else:
        dstage = (2048, drv, -4.0, 4.0)
    span = 4.0 * POWER_SPAN_SCALE.get(r, 1.0)
    pstage = (2048, POWER[r], -span, span)
    row['powerStages'] = [dstage, pstage]
    row['powerCouplingHz'] = r3(min(70.0, max(1.0, rc_hz(fam['prg'], fam['pcc']))))
    row['powerDriveLowpassKhz'] = 8.0
    row['feedbackHighpassHz'] = 10.0
    # the power-input shelf's corner: the phase inverter's output into the power grids
    row.update(powerEnvelopeHz=6.0, powerSmoothHz=10.0, powerShelfHz=r3(min(60000.0, rc_hz(parts['rpi'], parts['cpg']))),
               powerShelfDb=-1000000.0,
               outputHighpassHz=40.0, feedbackShelfHz=transformer_hz(famname), feedbackShelfDb=-1000000.0)
    if r in PRESENCE_SHELF:
        row['feedbackShelfHz'], row['feedbackShelfDb'] = PRESENCE_SHELF[r]
    elif r in FEEDBACK_SHELF_CUT:
        row['feedbackShelfDb'] = FEEDBACK_SHELF_CUT[r]
    if r not in POWER_SHELF_ZERO:
        row['powerShelfDb'] = POWER_SHELF_CUTS[r % len(POWER_SHELF_CUTS)]
    # presence: the shelf sits in the feedback path, so it cuts the treble that is fed back
    # (a negative figure brightens); rows 29 and 31 shape a shelf after the power stage instead
    row['presenceHz'] = PRESENCE_HZ.get(r, fam['presence'])
    row['presenceDb'] = PRESENCE_DB.get(r, FAMILY_PRESENCE_DB[famname])
    # the second feedback shelf by family (FEEDBACK_SHELF2_DB; the two exactly-zero rows
    # keep 20 Hz, below which they take the fed-back bass away)
    row.update(feedbackShelf2Hz=20.0 if r in FEEDBACK_SHELF2_ZERO else FEEDBACK_SHELF2_HZ[famname],
               feedbackShelf2Db=-1000000.0 if r in FEEDBACK_SHELF2_ZERO else FEEDBACK_SHELF2_DB[famname],
               sagEnvelopeHz=6.0, sagGainADb=10.0, sagGainBDb=10.0, sagThreshold=0.0, sagDetector=det)
    # supply ripple: valve rectifiers and small filter caps hum most (tweed, vox), the
    # blackface and bass supplies less; solid-state rectified heads not at all
    row['rippleDepthDb'] = RIPPLE_DB.get(r, -1000000.0)
    row['outputLevelDb'] = outlvl
    eqfreq = {4: 800.0, 5: 100.0, 6: 5000.0, 11: 10000.0}
    eqgain = {4: -3.0, 5: 3.0, 6: -3.0, 11: 0.0}
    bands = []
    for i, kind in enumerate((eq0, eq1)):
        f, g, q = EQ_BANDS.get((r, i), (eqfreq[kind], eqgain[kind], 0.7))
        bands.append((kind, f, g, 0.0, q))
    row['eqBands'] = bands
    if r != 1:
        row.update(FAMILY_POWER[famname])
    row['tremoloShape'] = trem
    row['tremoloSmoothHz'] = 100.0 if trem == 'U' else TREMOLO_SMOOTH_HZ[famname]
    return row


def fill_row1(row):
    """Row 1 as published (its fixed values replace the derived ones)."""
    row.update(inputShelfHz=10.0, brightShelfHz=1.0, brightShelfDb=0.0, brightLevelDb=0.0,
               stageBias=[0.18, 0.18, 0.2, 0.0, 0.0, 0.0], biasShiftDepth=-1.0, biasShiftPolarity=-1.0,
               biasShiftClamp=1.0, powerShelfHz=40000.0, feedbackShelfHz=16000.0,
               stageLowpassKhz=[50, 20, 10, 1, 1, 1], stageCouplingHz=[10, 14, 1, 1, 1, 1],
               stageShelfHz=[5, 1, 1, 1, 1, 1], stageShelfDb=[-6, 0, 0, 0, 0, 0], biasShiftHz=10.0,
               feedbackAmount=1.7, powerCurveBias=0.5, powerCouplingHz=4.0, presenceHz=400.0, presenceDb=-90.0,
               rippleDepthDb=-34.0, powerStages=[(2048, 29, -1.07396417267233, 3.78139703181536), (2048, 1, -4.0, 4.0)])


def curve_ref(c):
    if c == 'tanh':
        return 'genericShaperCurve(0, 1)'
    if c == 'sc4':
        return 'genericShaperCurve(0, 3)'
    if c == 'sc2':
        return 'genericShaperCurve(0, 5)'
    return 'stageCurve(%d)' % c


def num(x):
    s = repr(float(x))
    return s


def arr(v):
    return '{ ' + ', '.join(num(x) for x in v) + ' }'


def stage(s):
    return '{ %d, %s, %s, %s }' % (s[0], curve_ref(s[1]), num(s[2]), num(s[3]))


def emit(r, row):
    t = lambda n: '&taper(%d)' % n
    trem = {'A': 'tremoloShapeA()', 'B': 'tremoloShapeB()', 'U': 'unityTable()'}[row['tremoloShape']]
    parts = [
        str(row['topology']), num(row['inputShelfHz']), num(row['inputShelfDb']),
        num(row['gain1Db']), t(row['gain1Taper']), num(row['gain2Db']), t(row['gain2Taper']),
        num(row['gain3Db']), t(row['gain3Taper']), str(row['toneStackKind']),
        num(row['brightShelfHz']), num(row['brightShelfDb']), num(row['brightLevelDb']),
        t(row['gainShelfHzTaper']), t(row['gainShelfGainTaper']), num(row['gainShelfLevelDb']),
        '{ ' + ', '.join(stage(s) for s in row['stages']) + ' }',
        arr(row['stageGainDb']), arr(row['stageBias']),
        num(row['biasShiftDepth']), num(row['biasShiftPolarity']), num(row['biasShiftClamp']), num(row['biasShiftHz']),
        arr(row['stageLowpassKhz']), arr(row['stageCouplingHz']), arr(row['stageShelfHz']), arr(row['stageShelfDb']),
        arr(row['stageFilterHz']), arr(row['stageFilterDb']), arr(row['stageFilterKind']),
    ] + [num(row[k]) for k in ('feedbackAmount', 'powerDriveDb', 'powerCurveBias', 'powerEnvelopeGain',
                               'outputShiftScale', 'outputShiftClamp', 'powerGainDb', 'powerBias', 'crossShiftLimit',
                               'crossShiftPosA', 'crossShiftNegA', 'crossShiftNegB', 'crossShiftPosB')] + [
        '{ ' + ', '.join(stage(s) for s in row['powerStages']) + ' }'] + [
        num(row[k]) for k in ('powerCouplingHz', 'powerDriveLowpassKhz', 'feedbackHighpassHz', 'powerEnvelopeHz',
                              'powerSmoothHz', 'powerShelfHz', 'powerShelfDb', 'outputHighpassHz', 'feedbackShelfHz',
                              'feedbackShelfDb', 'presenceHz', 'presenceDb', 'feedbackShelf2Hz', 'feedbackShelf2Db',
                              'sagEnvelopeHz', 'sagGainADb', 'sagGainBDb', 'sagThreshold')] + [
        str(row['sagDetector']), num(row['rippleDepthDb']), num(row['outputLevelDb']),
        '{ ' + ', '.join('{ %d, %s, %s, %s, %s }' % (b[0], num(b[1]), num(b[2]), num(b[3]), num(b[4]))
                         for b in row['eqBands']) + ' }',
        trem, num(row['tremoloSmoothHz'])]
    return 'TW_AMP_ROW(%d, { %s })\n' % (r, ', '.join(parts))


def generate():
    rows = {}
    for r in range(50):
        rows[r] = build_row(r)
    fill_row1(rows[1])
    # spare rows: 51-56 copy row 34; 50 is row 34 with its output band bypassed
    for r in range(50, 57):
        rows[r] = dict(rows[34])
        rows[r]['eqBands'] = list(rows[34]['eqBands'])
    rows[50]['eqBands'][0] = (11,) + tuple(rows[34]['eqBands'][0][1:])
    text = ('// Generated by common/ampsim/generator/ampsim_models.py from its circuit basis; do not edit.\n'
            '// TW_AMP_ROW(index, { fields in AmpSimModelDef order })\n')
    for r in range(57):
        text += emit(r, rows[r])
    text += '// TW_AMP_MAKEUP(index, dB into the power section, dB after the power stage)\n'
    for r in range(57):
        makeup = MAKEUP_DB.get(34 if r >= 50 else r)
        if makeup is not None:
            text += 'TW_AMP_MAKEUP(%d, %s, %s)\n' % (r, num(makeup[0]), num(makeup[1]))
    return text, rows


def main():
    text, _ = generate()
    if '--check' in sys.argv:
        with open(OUT) as f:
            if f.read() != text:
                print('AmpSimModelData.inc differs from what the generator writes', file=sys.stderr)
                return 1
        return 0
    with open(OUT, 'w') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
