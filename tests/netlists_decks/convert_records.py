# Throw-away: today's records (JSON from tw_export_netlist_records) to deck and data files.
# python3 convert_records.py records.json common/netlists/decks
import json, os, sys
d = json.load(open(sys.argv[1]))
root = sys.argv[2]
KINDS = {0:'NONE',1:'LINEAR',2:'TUBE',3:'CLIPPER',4:'DIODE_NETWORK',5:'OPAMP',6:'DIODE_NETWORK_B',7:'DRIVER',
         8:'POWERSTAGE',9:'SUPPLY',10:'NOISEGATE',11:'PHASER',12:'CATHODE_RELATIVE'}
PRES = ['InA','InB','OutA','OutB','OutC','OutD','OutE','DirectInA','DirectInB','nonlinear']
FAM = {'amplifier stages':'ampstages','pedal stages':'pedals','overdrive pedal':'overdrive',
       'power stages':'powerstages','power supplies':'supplies'}
TAIL = "VDCINPUT dcinput 0 0\n.dc VDCINPUT 0 1 0.1\n"
def lines(t): return t.splitlines(keepends=True)
def noC(t, extra):
    return ''.join(l for l in lines(t) if l[:1] not in ('C','c') and l.split(' ')[0] not in extra)
def dc(t): return ''.join(l for l in lines(t) if l[:1] not in ('V','v')) + TAIL
def esc(s):
    assert '\\' not in s
    return s.replace('\n', '\\n')
for m in d:
    name = m['typeName']
    fam = FAM.get(m['family'])
    if fam is None:
        fam = 'tubestages' if name.startswith('tubecircuit_standard') or name == 'tube_tremolo' else 'tonestacks'
    folder = os.path.join(root, fam); os.makedirs(folder, exist_ok=True)
    out = []
    for k in ['description','keywords']:
        out.append(f'{k:<13}{m[k]}')
    for c in m['category'].split('\n'):
        out.append(f'{"category":<13}{c}')
    out.append(f'{"version":<13}{m["version"]}')
    out.append(f'{"kind":<13}{KINDS[m["kind"]]}')
    pres = [PRES[i] for i in range(len(PRES)) if m['presence'] & (1 << i)]
    assert sum(1 << i for i in range(len(PRES)) if m['presence'] & (1 << i)) == m['presence']
    if pres: out.append(f'{"presence":<13}{" ".join(pres)}')
    if m['outputs']: out.append(f'{"outputs":<13}{" ".join(m["outputs"])}')
    if m['inputs']: out.append(f'{"inputs":<13}{" ".join(m["inputs"])}')
    for p in m['parts']:
        s = f'{"part":<13}{p[0]} {p[1]}'
        if p[3] != '0': s += f' taper={p[3]}'
        if p[2] != '': s += f' text={p[2]}'
        out.append(s)
    for sw in m['switches']:
        out.append(f'{"switch":<13}{sw[0]} {sw[1]}')
        for i, l in enumerate(sw[2:]):
            if l: out.append(f'{"remove":<13}{i} {esc(l)}')
    for a in m['aliases']: out.append(f'{"alias":<13}{a[0]} {a[1]}')
    for o in m['options']: out.append(f'{"option":<13}{o}')
    for r in m['restrictions']: out.append(f'{"restrict":<13}{r[0]} {r[1]}')
    if m['notifyOutputImpedance']: out.append('notifyOutputImpedance')
    ss = m['smallSignal']
    if noC(ss, []) != m['withoutCapacitors']:
        extra = [l.split(' ')[0] for l in lines(ss) if l not in lines(m['withoutCapacitors']) and l[:1] not in 'Cc']
        assert noC(ss, extra) == m['withoutCapacitors'], name
        out.append(f'{"withoutCapacitorsAlsoDrops":<13} {" ".join(extra)}')
    if dc(ss) != m['dcSweep']:
        out.append(f'{"dcSweep":<13}stored')
        open(os.path.join(folder, name + '.dc.cir'), 'w').write(m['dcSweep'])
    open(os.path.join(folder, name + '.cir'), 'w').write(ss)
    open(os.path.join(folder, name + '.txt'), 'w').write('\n'.join(out) + '\n')
