# Writes every_glyph.fp: a stored letter with every symbol glyph at the three
# sizes (top level, in a numerator, in a superscript) and one of every
# structure, delimiter and accent. Run in this folder: python3 every_glyph.py
import struct
LE=62004
def zone(c): return [60502]+c+[61502]
def frac(a,b): return [60401,60402]+a+[61402,60403]+b+[61403,60415,61401]
def root(i,r): return [60411,60412]+i+[61412,60413]+r+[61413,60414,60415,61411]
def sup(c): return [60481]+c+[61481]
def sub(c): return [60491]+c+[61491]
def pair(a,b): return [60421,60422]+a+[61422,60423]+b+[61423,61421]
def decor(over,base,under):
    c=[60351]
    if isinstance(over,int): c+=[over]
    elif over: c+=[60352]+over+[61352]
    c+=[60353]+base+[61353]
    if isinstance(under,int): c+=[under]
    elif under: c+=[60354]+under+[61354]
    return c+[61351]
def brackets(l,r,elems,seps=None):
    c=[60301,l]
    for i,e in enumerate(elems):
        c+=[60302]+e+[61302]+[r if i==len(elems)-1 else seps]
    return c+[61301]
def matrix(l,r,cols):
    c=[60431,l,r]
    for col in cols:
        c+=[60432]
        for e in col: c+=[60433]+e+[61433]
        c+=[61432]
    return c+[61431]
def t(s): return [ord(ch) for ch in s]
P=[1]
lines=[]
syms=[c for c in range(60101,60200)]
for size_label,wrap in (("16",lambda c:c),("14",lambda c:frac(c,t("x"))),("12",lambda c:sup(c))):
    for part in (syms[:33],syms[33:66],syms[66:]):
        body=[]
        for c in part: body+=[c,32] if False else [c]
        lines.append(t(size_label+": ")+zone(wrap(body)))
# structures
lines.append(t("Fraction ")+zone(frac(t("a+b"),t("c")))+t(" root ")+zone(root(P,frac(t("x"),t("y"))))+t(" cube ")+zone(root(t("3"),t("z")))+t(" pair x")+zone(pair(t("2"),t("i")))+t(" empty ")+zone(frac(P,P)))
acc=list(range(60356,60368))
dec=[]
for a in acc:
    if a in (60360,60361,60362,60363,60365): dec+=decor(None,t("abcd"),a)+[32]
    else: dec+=decor(a,t("abcd"),None)+[32]
lines.append(t("Accents ")+zone(dec))
lines.append(t("Over/under ")+zone(decor(t("n"),t("lim"),t("k"))))
dl=[]
pairs=[(60201,60202),(60203,60204),(60205,60206),(60207,60208),(60210,60211),(60212,60213),(60214,60214),(60215,60215),(60216,60221),(60217,60222),(60219,60220),(60218,60209),(60223,60223)]
for l,r in pairs: dl+=brackets(l,r,[frac(t("a"),t("b"))])+[32]
lines.append(t("Delims ")+zone(dl))
lines.append(t("Small ")+zone([c for l,r in pairs for c in brackets(l,r,[t("x")])]))
lines.append(t("Matrix ")+zone(matrix(60212,60213,[[t("a"),t("c")],[t("b"),t("d")]]))+t(" ")+zone(matrix(60223,60214,[[t("1"),t("22")],[t("333"),t("4")]]))+t(" ")+zone(brackets(60214,60214,[t("x"),t("y")],60214)))
lines.append(t("Big ")+zone([60173,60174,60175,60176,60177,60178,60179]+t(" ")+brackets(60212,60213,[frac(t("a"),t("b"))])+[60177]+frac(frac(t("1"),t("2")),t("3"))+[60165,60166,60167,60168,60169,60170]))
lines.append(t("Big in a fraction ")+zone(frac([60173,60177,60178],[60174,60175,60176,60179]))+zone(sup([60173,60177]))+t(" chars: ")+[930,186,506,1115,8706,8710,8800,8801]+t(" Greek αβγ"))
units=[ord('F'),ord('P'),1,0]
for l in lines: units+=l+[LE]
units+=[0]
open('every_glyph.fp','wb').write(struct.pack('<%dH'%len(units),*units))
