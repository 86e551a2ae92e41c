import json, re, sys
# Rewrites JSON files with two-space indent and short arrays of numbers kept on one line.
for p in sys.argv[1:]:
    d = json.load(open(p))
    t = json.dumps(d, indent=2, ensure_ascii=False)
    t = re.sub(r'\[\s+([-0-9.eE,\s]+?)\s+\]', lambda m: '[' + ', '.join(x.strip() for x in m.group(1).split(',')) + ']', t)
    open(p, 'w').write(t + '\n')
