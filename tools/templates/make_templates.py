#!/usr/bin/env python3
"""Writes the fourteen report templates of the note form into programfolder/raporlar/Senet/.

The templates are ordinary ".rapor" files (platform/report/FORMAT.md): the designer opens and
changes them like any other. They are written by this program so that the six note layouts, the
contract's note and the receipt's two copies share one drawing of each block and stay alike.
Every text that prints what a user typed (names, addresses, identity and tax numbers, amounts and
amounts in words, notes, the creditor, the institution) says how it fits when it is long: the
forms shrink it into its place (shrinkToFit), the lists and letters let it grow (autoHeight). The
layouts printed on cut or pre-printed paper (the notes, the contract's single note, the envelope,
the receipt) have fixed bands: they keep their height and places whatever they print, and a value
that fits its place at no size stops the report with a message naming it.
Change the layout here and run it again:

    tools/templates/make_templates.py [OUTPUT_FOLDER]

Every template reads the rows its button hands over by the column names the note form's
statements give (the note statement: the debtor card and its unpaid notes; the contract statement:
the same, each note with the amount in words of its currency's total from TBLTUTARYAZILI; the
balance, due, warning, analysis and receipt statements). Every total is one for each currency:
nothing is added up across currencies. The receipt, the
envelope and the warning letter read the institution (Kurum: row 1 of TBLKOOPERATIF_TANIMLA); the
balance list and the warning letter read their totals per currency from detail queries keyed to
each row of the statement, and the warning letter the debtor's address.
"""
import os
import sys
from xml.sax.saxutils import escape, quoteattr

SERIF = "DejaVu Serif"
SANS = "DejaVu Sans"
INK = "#1b2a41"        # headings, frames
LABEL = "#44546a"      # field labels
LABEL_FILL = "#e3e9f1"
ZEBRA = "#f2f5f9"
GREY = "#6b7280"
RULE = "#8a94a6"

Q = "ADOQuery1"


def f(name):
    """A field of the main query, quoted so that any column name works."""
    return f'{Q}."{name}"'


def fmt_num(v):
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


# Flags whose default is false: left out when false.
FALSE_BY_DEFAULT = {"bold", "italic", "underline", "autoHeight", "stretch", "startNewPage", "shrinkToFit",
                    "hideEmptyLines", "splitTotals", "fixed"}

# How a text of user data fits: it grows with its lines, or it shrinks into its place on a form.
GROW = {"autoHeight": True}


def shrink(min_size):
    return {"shrinkToFit": True, "minSize": min_size}


# An amount, a number or a code stays on one line: it shrinks to fit its cell rather than break.
FIGURE = {"wordWrap": False, **shrink(5.5)}


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None or (v is False and k in FALSE_BY_DEFAULT):
            continue
        if isinstance(v, bool):
            v = "true" if v else "false"
        elif isinstance(v, float) or isinstance(v, int):
            v = fmt_num(v)
        out.append(f"{k}={quoteattr(str(v))}")
    return " ".join(out)


def text(name, left, top, width, height, content, **kw):
    kw.setdefault("font", SANS)
    a = attrs(name=name, left=left, top=top, width=width, height=height, **kw)
    return f"<text {a}>{escape(content)}</text>"


def line(name, x1, y1, x2, y2, **kw):
    return f"<line {attrs(name=name, x1=x1, y1=y1, x2=x2, y2=y2, **kw)}/>"


def rect(name, left, top, width, height, **kw):
    return f"<rect {attrs(name=name, left=left, top=top, width=width, height=height, **kw)}/>"


def picture(name, left, top, width, height, **kw):
    return f"<picture {attrs(name=name, left=left, top=top, width=width, height=height, **kw)}/>"


def band(kind, name, height, objects, **kw):
    a = attrs(type=kind, name=name, height=height, **kw)
    inner = "\n".join("      " + o for o in objects)
    return f'    <band {a}>\n{inner}\n    </band>' if objects else f"    <band {a}/>"


def page(name, bands, **kw):
    a = attrs(name=name, **kw)
    return f"  <page {a}>\n" + "\n".join(bands) + "\n  </page>"


def report(title, comment, pages, extra_queries=(), variables=()):
    """extra_queries: (name, sql) or (name, sql, master) for a detail query."""
    parts = ['<?xml version="1.0" encoding="UTF-8"?>', f"<!-- {comment} -->",
             f"<rapor {attrs(version=2, title=title)}>",
             '  <database name="ADODatabase1" connection="" loginPrompt="false"/>',
             '  <query name="ADOQuery1" database="ADODatabase1">',
             "    <sql></sql>",
             "  </query>"]
    for qname, sql, *master in extra_queries:
        a = attrs(name=qname, database="ADODatabase1", master=master[0] if master else None)
        parts += [f"  <query {a}>", f"    <sql>{escape(sql)}</sql>", "  </query>"]
    for vname, value in variables:
        parts.append(f"  <variable name={quoteattr(vname)}>{escape(value)}</variable>")
    parts.append('  <preview zoom="1" modal="true" maximized="true"/>')
    parts += pages
    parts.append("</rapor>")
    return "\n".join(parts) + "\n"


def offset(objs, dx, dy):
    """Moves generated objects (their position attributes) by dx, dy."""
    import re

    def move(o):
        def sub(attr, d):
            nonlocal o
            o = re.sub(rf'\b{attr}="([-0-9.]+)"', lambda m: f'{attr}="{fmt_num(float(m.group(1)) + d)}"', o)

        if o.startswith("<line"):
            sub("x1", dx), sub("x2", dx), sub("y1", dy), sub("y2", dy)
        else:
            sub("left", dx), sub("top", dy)
        return o

    return [move(o) for o in objs]


def nonempty(expr):
    return f"TRIM({expr}) <> ''"


# What the message names a note's row by when a value of it fits its place at no size: its debtor.
DEBTOR = f"'Borçlu ' + TRIM({f('B_ADI')})"

# A currency code by the one rule of the note form (notes/store/Currency.h): trimmed of every blank,
# in Latin capitals (i, ı and İ all as I, the Turkish letters as their capitals), and a missing, blank
# or "TL" code the lira, "TL". The SQL form below is the store's CurrencyCodeSql, character for
# character.
CURRENCY_BLANKS = (9, 10, 11, 12, 13, 32, 0x85, 0xA0, 0x1680, *range(0x2000, 0x200B), 0x2028, 0x2029,
                   0x202F, 0x205F, 0x3000)
CURRENCY_CAPITALS = (("ı", "I"), ("İ", "I"), ("ç", "Ç"), ("ğ", "Ğ"), ("ö", "Ö"), ("ş", "Ş"), ("ü", "Ü"),
                     ("â", "Â"), ("î", "Î"), ("û", "Û"))


def currency_of(value):
    """The currency code of a stored currency in an expression: TRIM trims the same blanks, UPPER
    writes capitals by the Turkish rules (i as İ), and the İ becomes the Latin I of a code."""
    code = f"REPLACE(UPPER(TRIM({value})), 'İ', 'I')"
    return f"IIF({code} = '', 'TL', {code})"


def currency_sql(column):
    """The same code in SQL, for the templates' own queries (the note form's statements write theirs
    so): SQLite's Upper() writes only a–z in capitals, so the other letters are replaced one by one."""
    blanks = ",".join(str(b) for b in CURRENCY_BLANKS)
    code = f"Upper(Trim(Coalesce({column}, ''), char({blanks})))"
    for small, capital in CURRENCY_CAPITALS:
        code = f"Replace({code}, '{small}', '{capital}')"
    return f"Coalesce(NullIf({code}, ''), 'TL')"


# The currency of a note: the value its totals are split by.
CURRENCY = currency_of(f('PARA_BIRIMI'))

# The institution: row 1 of TBLKOOPERATIF_TANIMLA, read by the template itself.
K = "Kurum"
INSTITUTION_QUERY = (K, "SELECT * FROM TBLKOOPERATIF_TANIMLA WHERE TBLKOOPERATIF_TANIMLA.ID = 1")
PHONES = (f"[TRIM({K}.TEL1)][IIF(TRIM({K}.TEL1) <> '' AND TRIM({K}.TEL2) <> '', ' / ', '')]"
          f"[TRIM({K}.TEL2)]")


def institution_lines(first=f"TRIM({K}.KOOP_AD)"):
    """The institution's name (or `first`), address and telephones, one per line; a text that shows
    it hides the lines whose fields are empty (hideEmptyLines), so no "Tel:" stands alone."""
    return f"[{first}]\n[TRIM({K}.ADRES)]\nTel: {PHONES}"


# --- the promissory note ----------------------------------------------------------------------

NOTE_W, NOTE_H = 194.0, 90.0


def note_fields_from_row():
    """Expressions of one note of the note statement."""
    return {
        "issue": f"IIF({f('DUZENLEME_THR')}, {f('DUZENLEME_THR')}, {f('SENET_THR')})",
        "due": f("VEDE_THR"),
        "amount": f("TUTAR"),
        "currency": CURRENCY,
        "number": f"{f('TAKIP_NO')}",
        "words": f"TRIM({f('TUTAR_YAZILI')})",
        "creditor": f"TRIM({f('ALACAKLI')})",
        "place": f"TRIM({f('IL')})",
        "com1": f"TRIM({f('Com1')})",
        "com2": f"TRIM({f('Com2')})",
        "com3": f"TRIM({f('Com3')})",
        "com4": f"TRIM({f('Com4')})",
    }


def note_block(p, fields, pictured):
    """One promissory note (bono), 194 x 90 mm, objects named with the prefix p."""
    o = []
    if pictured:
        o.append(picture(f"{p}Zemin", 0, 0, NOTE_W, NOTE_H, file="../../Resimler/Senet_Zemin.png",
                         keepAspect=False))
    else:
        o.append(rect(f"{p}Cerceve", 0, 0, NOTE_W, NOTE_H, frame="all", frameWidth=0.6, frameColor=INK))
        o.append(rect(f"{p}IcCerceve", 1.3, 1.3, NOTE_W - 2.6, NOTE_H - 2.6, frame="all", frameWidth=0.2,
                      frameColor=INK))
    # Title.
    o.append(text(f"{p}Baslik", 7, 5, 60, 8.5, "BONO", font=SERIF, size=18, bold=True, color=INK))
    o.append(text(f"{p}AltBaslik", 7, 13.5, 64, 4, "EMRE MUHARRER SENET", size=6.5, color=LABEL))
    # The heading boxes of the note, as the note form's preview shows them.
    cols = [("Düzenleme Tarihi", 74, 28, f"[{fields['issue']}]", "date"),
            ("Ödeme Günü", 102, 28, f"[{fields['due']}]", "date"),
            ("Tutar", 130, 42, f"# [FORMATMONEY({fields['amount']})] [{fields['currency']}] #", None),
            ("No", 172, 16, f"[{fields['number']}]", None)]
    for i, (label, x, w, value, format_) in enumerate(cols):
        o.append(text(f"{p}Etiket{i + 1}", x, 5, w, 4.6, label, size=6.5, bold=True, color=INK, align="center",
                      valign="center", fill=LABEL_FILL, frame="all", frameWidth=0.2, frameColor=INK))
        o.append(text(f"{p}Deger{i + 1}", x, 9.6, w, 8, value, font=SERIF, size=10, bold=True, align="center",
                      valign="center", fill="#ffffff", frame="all", frameWidth=0.3, frameColor=INK,
                      format=format_, wordWrap=False, **shrink(6)))
    # The note's wording: the suffixes agree with the person and number the note form chose.
    words = (f"İşbu emre muharrer senedim[{fields['com1']}] mukabilinde [FORMATDATE({fields['due']})] "
             f"tarihinde Sayın [{fields['creditor']}] veyahut emrühavale[{fields['com2']}] yukarıda yazılı "
             f"yalnız # [{fields['words']}] # ödeyeceği[{fields['com3']}]. Bedeli "
             f"[IIF(UPPER({fields['com4']}) = 'NAKTEN', 'nakden', LOWER({fields['com4']}))] ahzolunmuştur. "
             f"İşbu bono vadesinde ödenmediği takdirde müteakip bonoların da muacceliyet kesbedeceğini, "
             f"ihtilaf vukuunda [{fields['place']}] mahkemelerinin ve icra dairelerinin selahiyetini "
             f"şimdiden kabul eyleri[IIF({fields['com3']} = 'm', 'm', 'z')].")
    o.append(text(f"{p}Metin", 7, 20.5, 181, 23.5, words, font=SERIF, size=9.5, align="justify", **shrink(6.5)))
    o.append(text(f"{p}Yer", 7, 44.6, 181, 4.4,
                  f"Düzenlendiği yer: [{fields['place']}]     Düzenlendiği tarih: [FORMATDATE({fields['issue']})]",
                  size=7, color=LABEL, **shrink(5)))
    o.append(line(f"{p}Ayrac", 7, 50, 188, 50, width=0.3, color=INK))
    # The borrower ("ÖDEYECEK").
    o.append(text(f"{p}Odeyecek", 7, 51.5, 6, 35, "Ö\nD\nE\nY\nE\nC\nE\nK", size=7, bold=True,
                  color="#ffffff", fill=INK, align="center", valign="center", padding=0))
    # Room for two lines of a long name and four of a long address (six at the smallest size, some 400
    # letters); each shrinks into its place.
    # Each value is named as the debtor card names its field when it fits its place at no size.
    rows = [("Adı Soyadı / Unvanı", f"[{f('B_ADI')}]", 7, True, "Borçlu Adı"),
            ("Adres", f"[TRIM({f('B_ADRES')} + ' ' + {f('B_ADRES_DEVAMI')})]", 13.5, False, "Adres"),
            ("T.C. Kimlik No", f"[{f('B_TC')}]", 4, False, "T.C. Numarası"),
            ("Vergi Dairesi / No", f"[TRIM({f('B_VERGI_DAIRESI')} + ' ' + {f('B_VERGI_NO')})]", 4, False,
             "Vergi Dairesi / Vergi No")]
    y = 52
    for i, (label, value, h, bold, caption) in enumerate(rows):
        o.append(text(f"{p}BEtiket{i + 1}", 14.5, y, 25.5, 4, label + " :", size=6.5, color=LABEL))
        o.append(text(f"{p}BDeger{i + 1}", 40, y - 0.3, 60, h, value, font=SERIF, size=8.5 if bold else 7.5,
                      bold=bold, caption=caption, **shrink(5)))
        y += h + 0.4
    o.append(line(f"{p}BImzaCizgi", 60, 83, 99, 83, width=0.3, style="dot", color=INK))
    o.append(text(f"{p}BImza", 60, 83.3, 39, 3.6, "Borçlu İmza", size=6.5, color=LABEL, align="center"))
    # The two guarantors.
    for k, (prefix, x0) in enumerate((("K_", 103.0), ("K1_", 146.5))):
        vis = nonempty(f(prefix + "ADI"))
        n = k + 1
        o.append(line(f"{p}KAyrac{n}", x0 - 1.5, 51.5, x0 - 1.5, 87, width=0.2, color=RULE))
        o.append(text(f"{p}K{n}Baslik", x0, 52, 41, 4, "KEFİL", size=7, bold=True, color=INK, visible=vis))
        # A name on one line while it fits there, on two at the smallest; four lines of address.
        o.append(text(f"{p}K{n}Adi", x0, 56.1, 41, 6, f"[{f(prefix + 'ADI')}]", font=SERIF, size=8,
                      bold=True, visible=vis, wordWrap=False, caption=f"{n} Kefil Adı", **shrink(5)))
        o.append(text(f"{p}K{n}Adres", x0, 62.3, 41, 10.4,
                      f"[TRIM({f(prefix + 'ADRES')} + ' ' + {f(prefix + 'ADRES_DEVAMI')})]", size=6.3,
                      visible=vis, caption=f"{n} Kefil Adres", **shrink(5)))
        o.append(text(f"{p}K{n}TC", x0, 72.9, 41, 3.5, f"T.C. Kimlik No: [{f(prefix + 'TC')}]", size=6.3,
                      visible=vis, caption=f"{n} Kefil T.C.", **shrink(5)))
        o.append(text(f"{p}K{n}Vergi", x0, 76.5, 41, 5.5,
                      f"V.D. / No: [TRIM({f(prefix + 'VERGI_DAIRESI')} + ' ' + {f(prefix + 'VERGI_NO')})]",
                      size=6.3, visible=vis, caption=f"{n} Kefil Vergi Dairesi / Vergi No", **shrink(5)))
        o.append(line(f"{p}K{n}ImzaCizgi", x0 + 3, 83, x0 + 38, 83, width=0.3, style="dot", color=INK,
                      visible=vis))
        o.append(text(f"{p}K{n}Imza", x0 + 3, 83.3, 35, 3.6, "Kefil İmza", size=6.5, color=LABEL,
                      align="center", visible=vis))
    return o


def cut_line(name, y, x1, x2, visible=None):
    return [line(f"{name}Cizgi", x1, y, x2, y, width=0.25, style="dash", color=GREY, visible=visible),
            text(f"{name}Makas", x1 + 3, y - 2.4, 5.5, 4.8, "✂", size=10, color=GREY, fill="#ffffff",
                 align="center", valign="center", padding=0, visible=visible)]


NOTE_COMMENT = ("{what} The note statement hands over one row per unpaid note of the debtor with "
                "the whole debtor card; each row prints one note.")


def note_template(kind, pictured):
    fields = note_fields_from_row()
    sort = f"{f('VEDE_THR')}, {f('TAKIP_NO')}"
    title = {"A4": "Senet A4", "A4_3lu": "Senet A4 Üçlü", "A5": "Senet A5"}[kind]
    if pictured:
        title += " Resimli"
    block = note_block("Senet", fields, pictured)
    if kind == "A4":
        # One note at the top of each A4 page, with a cutting line under it.
        objs = block + cut_line("Kesim", 96, -3, 197)
        pg = page("Page1", [band("masterData", "MasterData1", 99, objs, dataset=Q, sort=sort, startNewPage=True,
                                 fixed=True, rowCaption=DEBTOR)],
                  paper="A4", orientation="portrait", left=8, top=8, right=8, bottom=8)
        what = "One promissory note on each A4 page, with a cutting line under it."
    elif kind == "A4_3lu":
        # Three notes on each A4 page (99 mm each) with cutting lines between them.
        objs = offset(block, 0, 4.5) + cut_line("Kesim", 99, -3, 197, visible="Line mod 3 <> 0")
        pg = page("Page1", [band("masterData", "MasterData1", 99, objs, dataset=Q, sort=sort, fixed=True,
                                 rowCaption=DEBTOR)],
                  paper="A4", orientation="portrait", left=8, top=0, right=8, bottom=0)
        what = "Three promissory notes on each A4 page, with cutting lines between them."
    else:
        # One note in the middle of each A5 page (landscape).
        pg = page("Page1", [band("masterData", "MasterData1", 90, block, dataset=Q, sort=sort, startNewPage=True,
                                 fixed=True, rowCaption=DEBTOR)],
                  paper="A5", orientation="landscape", left=8, top=29, right=8, bottom=8)
        what = "One promissory note on each A5 page (landscape)."
    if pictured:
        what += " Printed over the decorative note background Resimler/Senet_Zemin.png."
    return report(title, NOTE_COMMENT.format(what=what), [pg])


# --- shared pieces of the documents -----------------------------------------------------------

def page_footer(width, with_date=True):
    objs = [line("lnAlt", 0, 1, width, 1, width=0.2, color=RULE),
            text("txtSayfa", width - 50, 2, 50, 5, "Sayfa [Page] / [TotalPages]", size=7.5, color=GREY,
                 align="right")]
    if with_date:
        objs.append(text("txtYazdirma", 0, 2, 90, 5, "Yazdırma tarihi: [FORMATDATE(Date)] [Time]", size=7.5,
                         color=GREY))
    return band("pageFooter", "PageFooter1", 8, objs)


def table_header(name, columns, y=0, height=6.5):
    """Column headings: (caption, left, width, align)."""
    objs = [rect(f"{name}Zemin", 0, y, sum(c[2] for c in columns), height, frame="top bottom",
                 frameWidth=0.3, frameColor=INK, fill=LABEL_FILL)]
    for i, (caption, x, w, align) in enumerate(columns):
        objs.append(text(f"{name}{i + 1}", x, y, w, height, caption, size=7.5, bold=True, color=INK, align=align,
                         valign="center"))
    return objs


def table_row(name, cells, height=5.5, zebra=True, size=8):
    """Cells: (expression text, left, width, align, extra attributes). A cell whose text does not fit
    its width wraps and grows (the band stretches). Every second row is shaded, or those for which
    `zebra`, an expression, holds."""
    width = max(x + w for _, x, w, _, _ in cells)
    objs = []
    if zebra:
        shaded = zebra if isinstance(zebra, str) else "Line mod 2 = 0"
        objs.append(rect(f"{name}Zemin", 0, 0, width, height, frame="none", fill=ZEBRA, visible=shaded))
    for i, (content, x, w, align, extra) in enumerate(cells):
        objs.append(text(f"{name}{i + 1}", x, 0, w, height, content, size=size, align=align, valign="center",
                         autoHeight=True, **extra))
    return objs


def parties_bands(width):
    """The parties of a contract, a band each so that a guarantor the card does not name takes no
    room: the title band (title, creditor, borrower) and one band for each guarantor."""
    lw = 38
    title = [text("txtTaraflar", 0, 13, width, 6, "TARAFLAR", font=SERIF, size=10.5, bold=True, color=INK),
             text("txtAlacakliEtiket", 0, 20, lw, 5, "Alacaklı :", size=8.5, bold=True, color=LABEL),
             text("txtAlacakli", lw, 20, width - lw, 5, f"[TRIM({f('ALACAKLI')})]", font=SERIF, size=9.5,
                  autoHeight=True)]
    borrower = (f"[{f('B_ADI')}] (T.C. Kimlik No: [{f('B_TC')}]; Vergi Dairesi / No: "
                f"[TRIM({f('B_VERGI_DAIRESI')} + ' ' + {f('B_VERGI_NO')})])\n"
                f"Adres: [TRIM({f('B_ADRES')} + ' ' + {f('B_ADRES_DEVAMI')})]")
    borrower_band = band("masterData", "Borclu", 10, [
        text("txtBorcluEtiket", 0, 1, lw, 5, "Borçlu :", size=8.5, bold=True, color=LABEL),
        text("txtBorclu", lw, 1, width - lw, 9, borrower, font=SERIF, size=9.5, autoHeight=True)], stretch=True)
    guarantors = []
    for n, prefix in ((1, "K_"), (2, "K1_")):
        guarantor = (f"[{f(prefix + 'ADI')}] (T.C. Kimlik No: [{f(prefix + 'TC')}])\n"
                     f"Adres: [TRIM({f(prefix + 'ADRES')} + ' ' + {f(prefix + 'ADRES_DEVAMI')})]")
        guarantors.append(band("masterData", f"Kefil{n}", 10, [
            text(f"txtKefil{n}Etiket", 0, 1, lw, 5, "Müteselsil Kefil :", size=8.5, bold=True, color=LABEL),
            text(f"txtKefil{n}", lw, 1, width - lw, 9, guarantor, font=SERIF, size=9.5, autoHeight=True)],
            stretch=True, visible=nonempty(f(prefix + "ADI"))))
    return title, [borrower_band] + guarantors


def clause(name, y, width, heading, body, height):
    return [text(f"{name}Baslik", 0, y, width, 5.5, heading, font=SERIF, size=9.5, bold=True, color=INK),
            text(name, 0, y + 5.5, width, height, body, font=SERIF, size=9.5, align="justify",
                 autoHeight=True)]


def clause_band(kind, name, heading, body, width):
    """A clause in a band of its own that grows with its text; 3 mm above each heading."""
    return band(kind, f"Band{name[3:]}", 3 + 5.5 + 4, clause(name, 3, width, heading, body, 4), stretch=True)


def clause_bands(clauses, width):
    return [clause_band("summary", name, heading, body, width) for name, heading, body in clauses]


# Whether the notes are all in one currency (in a band that does not split its totals).
ONE_CURRENCY = f"MIN({CURRENCY}) = MAX({CURRENCY})"

# The day the debtor's notes were issued (the latest, when they come from several series): the
# date of the contract that goes with them.
ISSUE_DAY = f"MAX(IIF({f('DUZENLEME_THR')}, {f('DUZENLEME_THR')}, {f('SENET_THR')}))"


def signatures(y, width, parties):
    """Signature places side by side: (title, name expression, visible)."""
    n = len(parties)
    w = width / n
    o = []
    for i, (title, name_expr, vis) in enumerate(parties):
        x = i * w
        o.append(text(f"txtImza{i + 1}Baslik", x, y, w, 5, title, size=8.5, bold=True, color=INK, align="center",
                      visible=vis))
        o.append(text(f"txtImza{i + 1}Ad", x + 2, y + 5, w - 4, 13, f"[{name_expr}]", font=SERIF, size=9,
                      align="center", visible=vis, **shrink(6)))
        o.append(line(f"lnImza{i + 1}", x + 6, y + 26, x + w - 6, y + 26, width=0.3, style="dot", color=INK,
                      visible=vis))
        o.append(text(f"txtImza{i + 1}", x, y + 26.5, w, 4.5, "İmza", size=7.5, color=LABEL, align="center",
                      visible=vis))
    return o


NOTE_LIST_COLUMNS = [("Sıra", 0, 12, "center"), ("Takip No", 12, 26, "center"),
                     ("Düzenleme Tarihi", 38, 40, "center"), ("Vade Tarihi", 78, 40, "center"),
                     ("Tutar", 118, 72, "right")]


def note_list_bands(sort):
    header = table_header("hdrSenet", NOTE_LIST_COLUMNS)
    cells = [("[Line]", 0, 12, "center", {}),
             (f"[{f('TAKIP_NO')}]", 12, 26, "center", {}),
             (f"[IIF({f('DUZENLEME_THR')}, {f('DUZENLEME_THR')}, {f('SENET_THR')})]", 38, 40, "center",
              {"format": "date"}),
             (f"[{f('VEDE_THR')}]", 78, 40, "center", {"format": "date"}),
             (f"[FORMATMONEY({f('TUTAR')})] [{CURRENCY}]", 118, 72, "right", FIGURE)]
    return header, band("masterData", "MasterData1", 5.5, table_row("txtSenet", cells, size=9), dataset=Q,
                        sort=sort, stretch=True, totalsBy=CURRENCY)


# The amount in words of the notes' total in one currency: the contract statement hands each note
# the words of its currency's total (TBLTUTARYAZILI, written by the print command per currency), so
# that in a band that splits its totals by currency the words of that currency are the largest (and
# only) words of its rows.
WORDS = f"TRIM(MAX({f('TUTARYAZILI')}))"


def total_bands(width):
    """The total of the notes and the total in words, for each currency: nothing is added up across
    currencies."""
    in_words = f"[IIF({WORDS} <> '', 'Yalnız: # ' + {WORDS} + ' #', '')]"
    return [
        band("summary", "SummaryCizgi", 1.5, [line("lnToplam", 0, 0.5, width, 0.5, width=0.4, color=INK)]),
        band("summary", "SummaryToplam", 13.5, [
            text("txtToplamEtiket", 0, 0, 118, 6, "Toplam ([COUNT()] adet senet)", font=SERIF, size=9.5,
                 bold=True),
            text("txtToplam", 118, 0, 72, 6, f"[FORMATMONEY(SUM({f('TUTAR')}))] [SplitValue]", font=SERIF,
                 size=9.5, bold=True, align="right", **FIGURE),
            # The words of the largest totals take a smaller size before a word of them breaks.
            text("txtYazili", 0, 7, width, 6, in_words, font=SERIF, size=9.5, **GROW, **shrink(6.5))],
            splitTotals=True, stretch=True),
    ]


def contract_page(title_text, madde1, clauses, last_clause, extra_bands=()):
    W = 190
    title, party_bands = parties_bands(W)
    title.insert(0, text("txtBaslik", 0, 0, W, 9, title_text, font=SERIF, size=14, bold=True, color=INK,
                         align="center"))
    header, master = note_list_bands(f"{f('VEDE_THR')}, {f('TAKIP_NO')}")
    sig = signatures(3, W, [("Alacaklı", f"TRIM({f('ALACAKLI')})", None), ("Borçlu", f("B_ADI"), None),
                            ("Kefil", f("K_ADI"), nonempty(f("K_ADI"))),
                            ("Kefil", f("K1_ADI"), nonempty(f("K1_ADI")))])
    return page("Page1", [
        band("reportTitle", "ReportTitle1", 26, title, stretch=True),
        *party_bands,
        clause_band("masterData", "txtMadde1", madde1[0], madde1[1], W),
        band("masterData", "SenetBaslik", 9, offset(header, 0, 2)),
        master,
        *total_bands(W),
        *clause_bands(clauses, W),
        # The date: the day the notes were issued.
        clause_band("summary", last_clause[0], last_clause[1], last_clause[2], W),
        band("summary", "SummaryImzalar", 34, sig),
        *extra_bands,
        page_footer(W, with_date=False),
    ], paper="A4", orientation="portrait", left=10, top=12, right=10, bottom=10)


def contract1():
    pg = contract_page(
        "MUACCELİYET VE GECİKME FAİZİ SÖZLEŞMESİ",
        ("Madde 1 – Konu",
         "Borçlu, alacaklıya olan borcuna karşılık aşağıda takip numaraları, düzenleme ve vade tarihleri ile "
         "tutarları yazılı emre muharrer senetleri (bono) düzenleyip alacaklıya teslim etmiştir. Bu sözleşme, "
         "söz konusu senetlerin ödenmesine ilişkin muacceliyet ve gecikme faizi koşullarını düzenler."),
        [("txtMadde2", "Madde 2 – Muacceliyet",
          "Senetlerden herhangi birinin vadesinde ödenmemesi hâlinde, vadesi gelmemiş diğer senetlerin "
          "tamamı, başkaca bir ihtar ya da bildirime gerek kalmaksızın muaccel hâle gelir ve alacaklı "
          "kalan borcun tamamını derhâl talep ve takip etmeye yetkilidir."),
         ("txtMadde3", "Madde 3 – Gecikme Faizi",
          "Vadesinde ödenmeyen her senet tutarına, vade tarihinden fiilî ödeme tarihine kadar geçen süre "
          "için yürürlükteki mevzuatta öngörülen en yüksek temerrüt (gecikme) faizi uygulanır. Kısmi "
          "ödemeler önce faiz ve masraflara, sonra asıl alacağa mahsup edilir."),
         ("txtMadde4", "Madde 4 – Masraflar",
          "Borcun vadesinde ödenmemesi nedeniyle doğacak ihtar, tahsil ve icra masrafları ile yasal "
          "vekâlet ücreti borçluya aittir."),
         ("txtMadde5", "Madde 5 – Kefalet",
          "Bu sözleşmeyi imzalayan kefiller, borçlunun bu sözleşmeden ve senetlerden doğan borcunun "
          "tamamından borçlu ile birlikte müteselsil kefil ve müşterek borçlu sıfatıyla sorumludur."),
         ("txtMadde6", "Madde 6 – Yetkili Mahkeme",
          f"Bu sözleşmeden doğacak uyuşmazlıklarda [TRIM({f('IL')})] mahkemeleri ve icra daireleri "
          "yetkilidir.")],
        ("txtMadde7", "Madde 7 – Yürürlük",
         f"Yedi maddeden ibaret bu sözleşme, taraflarca okunup içeriği kabul edilerek "
         f"[FORMATDATE({ISSUE_DAY})] tarihinde imza altına alınmıştır."))
    return report("Muacceliyet ve Gecikme Faizi Sözleşmesi",
                  "The acceleration and late-interest agreement: the parties from the debtor card, the "
                  "unpaid notes of the contract statement, their total in figures and in words (each note "
                  "carries the words of its currency's total from TBLTUTARYAZILI) for each currency; dated "
                  "the day the notes were issued.", [pg])


def contract2():
    W = 190
    # The guarantee note: one for each currency of the debt (a promissory note promises one sum in
    # one currency), over that currency's total, due with its last instalment, with its words.
    single = {
        "issue": ISSUE_DAY,
        "due": f"MAX({f('VEDE_THR')})",
        "amount": f"SUM({f('TUTAR')})",
        "currency": "SplitValue",
        "number": "'1/1'",
        "words": WORDS,
        "creditor": f"TRIM({f('ALACAKLI')})",
        "place": f"TRIM({f('IL')})",
        "com1": f"TRIM({f('Com1')})",
        "com2": f"TRIM({f('Com2')})",
        "com3": f"TRIM({f('Com3')})",
        "com4": f"TRIM({f('Com4')})",
    }
    note = [text("txtSenetBaslik", 0, 0, W, 6,
                 "TEMİNAT SENEDİ (Sözleşmenin 2. maddesindeki [IIF(SplitCount > 1, SplitValue + ' borcu için "
                 "senet', 'tek senet')])", font=SERIF, size=10, bold=True, color=INK, align="center")]
    note += offset(note_block("Tek", single, pictured=False), -2, 9)
    note += cut_line("Kesim", 104, -3, 193)
    pg = contract_page(
        "BORÇ İKRARI VE ÖDEME SÖZLEŞMESİ",
        ("Madde 1 – Borç ve Ödeme Planı",
         "Borçlu, alacaklıya aşağıda dökümü verilen tutarda borçlu olduğunu kabul ve ikrar eder; bu borcu "
         "aşağıdaki ödeme planında yazılı vade tarihlerinde ve tutarlarda ödemeyi taahhüt eder."),
        [("txtMadde2", "Madde 2 – Teminat Senedi",
          f"[IIF({ONE_CURRENCY}, 'Borçlu, borcun tamamına karşılık, son taksitin vade tarihini taşıyan ve "
          "toplam borç tutarında tek bir emre muharrer senet (bono) düzenleyerek alacaklıya teslim "
          "etmiştir. Borcun tamamı ödendiğinde bu senet borçluya iade edilir; kısmi ödemeler senetten "
          "mahsup edilir.', 'Borçlu, borcun tamamına karşılık, her para birimi için o para birimindeki son "
          "taksitin vade tarihini taşıyan ve o para birimindeki toplam borç tutarında birer emre muharrer "
          "senet (bono) düzenleyerek alacaklıya teslim etmiştir. Borcun tamamı ödendiğinde bu senetler "
          "borçluya iade edilir; kısmi ödemeler ödendikleri para biriminin senedinden mahsup edilir.')]"),
         ("txtMadde3", "Madde 3 – Muacceliyet ve Gecikme",
          "Taksitlerden herhangi biri vadesinde ödenmezse kalan borcun tamamı muaccel hâle gelir. "
          "Geciken tutarlara, vade tarihinden ödeme tarihine kadar yürürlükteki mevzuatta öngörülen "
          "temerrüt faizi uygulanır; tahsil ve icra masrafları ile yasal vekâlet ücreti borçluya aittir."),
         ("txtMadde4", "Madde 4 – Kefalet",
          "Bu sözleşmeyi imzalayan kefiller, borcun tamamından borçlu ile birlikte müteselsil kefil ve "
          "müşterek borçlu sıfatıyla sorumludur.")],
        ("txtMadde5", "Madde 5 – Yetkili Mahkeme ve Yürürlük",
         f"Uyuşmazlıklarda [TRIM({f('IL')})] mahkemeleri ve icra daireleri yetkilidir. Beş maddeden "
         f"ibaret bu sözleşme, taraflarca okunup kabul edilerek [FORMATDATE({ISSUE_DAY})] tarihinde imza "
         "altına alınmıştır."),
        extra_bands=[band("summary", "SummarySenet", 106, note, startNewPage=True, fixed=True, splitTotals=True,
                          rowCaption=DEBTOR)])
    return report("Sözleşme ve Tekli Senet",
                  "The debt agreement with its payment plan (the unpaid notes of the contract statement) and, "
                  "for each currency, one promissory note over that currency's unpaid total, due with its last "
                  "instalment, on a page of its own; the totals in words come from TBLTUTARYAZILI through the "
                  "statement.", [pg])


# --- envelope, warning letter, receipt -----------------------------------------------------------

def envelope():
    W, H = 220.0, 110.0
    # The sender: the institution (its name, else the notes' creditor), its address and telephones.
    sender = f"IIF(TRIM({K}.KOOP_AD) <> '', TRIM({K}.KOOP_AD), TRIM({f('ALACAKLI')}))"
    objs = [
        text("txtGonderenEtiket", 0, 0, 90, 4, "GÖNDEREN", size=6.5, bold=True, color=LABEL,
             visible=nonempty(sender)),
        text("txtGonderen", 0, 4, 110, 22, institution_lines(sender), font=SERIF, size=9, color=INK,
             hideEmptyLines=True, **shrink(6)),
        rect("rctPul", 172, 0, 28, 32, frame="all", frameWidth=0.3, frameColor=GREY, frameStyle="dash"),
        text("txtPul", 172, 12, 28, 8, "PUL", size=8, color=GREY, align="center", valign="center"),
        text("txtAliciEtiket", 92, 38, 108, 4.5, "SAYIN", size=7.5, bold=True, color=LABEL),
        text("txtAlici", 92, 43, 108, 11, f"[{f('B_ADI')}]", font=SERIF, size=13, bold=True, caption="Borçlu Adı",
             **shrink(8)),
        text("txtAdres", 92, 55, 108, 20, f"[TRIM({f('B_ADRES')})]\n[TRIM({f('B_ADRES_DEVAMI')})]", caption="Adres",
             font=SERIF, size=11, **shrink(7)),
        line("lnAlici", 92, 76, 200, 76, width=0.3, color=INK),
    ]
    # One envelope for the debtor, however many notes the statement yields.
    pg = page("Page1", [band("masterData", "MasterData1", 90, objs, dataset=Q,
                             distinct=f("TBLSENETKIMLIK.ID"),
                             startNewPage=True, fixed=True, rowCaption=DEBTOR)],
              paper="Custom", width=W, height=H, orientation="landscape", left=10, top=10, right=10, bottom=10)
    return report("Zarf", "A DL envelope (220 x 110 mm) addressed to the borrower of the note statement, from "
                  "the institution: one envelope for the debtor, however many unpaid notes the statement "
                  "yields.", [pg], extra_queries=[INSTITUTION_QUERY])


# The warning letter's detail queries, keyed to each row of the warning statement (a debtor and
# a creditor text): the unpaid total of each currency, and the debtor's address.
LETTER_AMOUNTS = ("Tutarlar",
                  f"SELECT {currency_sql('TBLSENETLER.PARA_BIRIMI')} AS PARA_BIRIMI, Sum(TBLSENETLER.TUTAR) AS TUTAR "
                  "FROM TBLSENETLER WHERE TBLSENETLER.GENEL_ID = :ID AND TBLSENETLER.ODEME_DURUM = :ODEME_DURUM "
                  "AND TBLSENETLER.ALACAKLI IS :ALACAKLI GROUP BY 1 ORDER BY 1", Q)
LETTER_ADDRESS = ("BorcluAdres",
                  "SELECT TBLSENETKIMLIK.B_ADRES, TBLSENETKIMLIK.B_ADRES_DEVAMI FROM TBLSENETKIMLIK "
                  "WHERE TBLSENETKIMLIK.ID = :ID", Q)


def warning_letter():
    W = 180
    lw = 34
    creditor = f"TRIM({f('ALACAKLI')})"
    # Each party with its address below its name: the claimant with the institution (named as well
    # when it is not the creditor itself), the debtor with the address of the card.
    claimant = (f"[IIF(UPPER(TRIM({K}.KOOP_AD)) <> UPPER({creditor}), TRIM({K}.KOOP_AD), '')]\n"
                f"[TRIM({K}.ADRES)]\nTel: {PHONES}")
    debtor = "[TRIM(BorcluAdres.B_ADRES)]\n[TRIM(BorcluAdres.B_ADRES_DEVAMI)]"
    rows = [("İHTAR EDEN", f"[{creditor}]", claimant),
            ("MUHATAP", f"[{f('B_ADI')}]", debtor),
            ("KONU", "Ödenmemiş senet borcunun ödenmesi ihtarıdır.", None),
            ("TARİH", "[FORMATDATE(Date)]", None)]
    head = [text("txtBaslik", 0, 0, W, 10, "İHTARNAME", font=SERIF, size=18, bold=True, color=INK,
                 align="center"),
            line("lnBaslik", 60, 11, 120, 11, width=0.4, color=INK)]
    y = 20
    for i, (label, value, details) in enumerate(rows):
        head.append(text(f"txtEtiket{i + 1}", 0, y, lw, 6, label, size=9, bold=True, color=LABEL))
        head.append(text(f"txtIki{i + 1}", lw, y, 4, 6, ":", size=9, bold=True, color=LABEL))
        head.append(text(f"txtDeger{i + 1}", lw + 4, y, W - lw - 4, 6, value, font=SERIF, size=10.5,
                         bold=i < 2, **GROW))
        if details:
            # Grows from nothing with the lines that have something to say.
            head.append(text(f"txtAdres{i + 1}", lw + 4, y + 6, W - lw - 4, 0.6, details, font=SERIF,
                             size=10, hideEmptyLines=True, **GROW))
        y += 8
    y += 4
    head.append(text("txtAciklamaBaslik", 0, y, W, 6, "AÇIKLAMALAR", font=SERIF, size=10.5, bold=True,
                     color=INK))
    y += 7

    def paragraph(n, content):
        return [text(f"txtNo{n}", 0, 3, 8, 6, f"{n}.", font=SERIF, size=10.5, bold=True),
                text(f"txtMadde{n}", 8, 3, W - 8, 5, content, font=SERIF, size=10.5, align="justify",
                     autoHeight=True)]

    # The unpaid total of each currency, from the detail rows of the letter ("10.000,00 TL ve 500,00 USD").
    amounts = "JOIN(FORMATMONEY(Tutarlar.TUTAR) + ' ' + Tutarlar.PARA_BIRIMI, ' ve ', TutarSatiri)"
    body = [
        f"Tarafınızca düzenlenerek tarafımıza verilen emre muharrer senetlerden (bono) henüz ödenmemiş "
        f"olanların toplamı # [{amounts}] # tutarındadır. Bu senetlerden vadesi "
        f"gelenler, tüm hatırlatmalarımıza rağmen bugüne kadar ödenmemiştir.",
        "İşbu ihtarnamenin tarafınıza tebliğinden itibaren 7 (yedi) gün içinde vadesi gelmiş senet "
        "borcunuzu ödemenizi; aksi hâlde senetlerde yer alan muacceliyet şartı gereğince vadesi gelmemiş "
        "senetlerin de muaccel hâle geleceğini, alacağın tamamı için hakkınızda yasal yollara "
        "başvurulacağını ve doğacak faiz, icra masrafları ile vekâlet ücretinin tarafınıza yükleneceğini "
        "ihtar ederiz.",
        "Sayın Noter; üç nüshadan ibaret işbu ihtarnamenin bir nüshasının muhataba tebliğini, bir "
        "nüshasının dairenizde saklanmasını ve tebliğ şerhini taşıyan bir nüshasının tarafımıza "
        "verilmesini saygıyla dileriz.",
    ]
    signature = [text("txtImzaBaslik", W - 80, 14, 80, 6, "İHTAR EDEN", size=9, bold=True, color=INK,
                      align="center"),
                 text("txtImzaAd", W - 80, 20, 80, 10, f"[TRIM({f('ALACAKLI')})]", font=SERIF, size=10,
                      align="center", **shrink(7)),
                 line("lnImza", W - 70, 46, W - 10, 46, width=0.3, style="dot", color=INK),
                 text("txtImza", W - 80, 46.5, 80, 5, "Kaşe / İmza", size=8, color=LABEL, align="center")]
    # One letter for each creditor text among the debtor's unpaid notes, with their totals. Each
    # row is a group of its own; each paragraph has a band of its own that grows with its text: the
    # heading in the outer group's header, the paragraphs and the signature in the footers
    # (innermost first). The master band and its detail band (one row per currency) print nothing:
    # they gather the totals paragraph 1 names.
    letter = f"{f('ALACAKLI')} + '|' + {f('ID')}"
    pg = page("Page1", [
        band("groupHeader", "Mektup", y, head, condition=letter, startNewPage=True, stretch=True),
        band("groupHeader", "Paragraf3", 0, [], condition=letter),
        band("groupHeader", "Paragraf2", 0, [], condition=letter),
        band("groupHeader", "Paragraf1", 0, [], condition=letter),
        # The statement has a row for each currency of a letter: the letter's currencies come once
        # from the detail query.
        band("masterData", "MasterData1", 0, [], dataset=Q, distinct=letter),
        band("detailData", "TutarSatiri", 0, [], dataset="Tutarlar"),
        band("groupFooter", "Madde1", 9, paragraph(1, body[0]), group="Paragraf1", stretch=True),
        band("groupFooter", "Madde2", 9, paragraph(2, body[1]), group="Paragraf2", stretch=True),
        band("groupFooter", "Madde3", 9, paragraph(3, body[2]), group="Paragraf3", stretch=True),
        band("groupFooter", "Imza", 52, signature, group="Mektup"),
    ], paper="A4", orientation="portrait", left=18, top=20, right=12, bottom=12)
    return report("İhtarname", "A formal warning letter to the debtor about the unpaid notes' total in each "
                  "currency, one letter for each creditor of the warning statement, naming both parties with "
                  "their addresses.", [pg], extra_queries=[INSTITUTION_QUERY, LETTER_AMOUNTS, LETTER_ADDRESS])


def receipt_copy(p, copy_name):
    W = 186
    lw = 42
    o = [rect(f"{p}Cerceve", 0, 0, W, 134, frame="all", frameWidth=0.5, frameColor=INK),
         text(f"{p}Baslik", 6, 6, 110, 10, "TAHSİLAT MAKBUZU", font=SERIF, size=18, bold=True, color=INK),
         text(f"{p}Nusha", 6, 16, 110, 5, copy_name, size=8, color=GREY)]
    for i, (label, value, fmt) in enumerate([("Makbuz No", f"[{f('TASILAT_NO')}]", None),
                                             ("Tarih", f"[{f('ODEME_TARIH')}]", "date")]):
        x = 122 + i * 30
        o.append(text(f"{p}UstEtiket{i + 1}", x, 6, 28, 4.6, label, size=6.5, bold=True, color=INK,
                      align="center", valign="center", fill=LABEL_FILL, frame="all", frameWidth=0.2,
                      frameColor=INK))
        o.append(text(f"{p}UstDeger{i + 1}", x, 10.6, 28, 8, value, font=SERIF, size=10, bold=True,
                      align="center", valign="center", frame="all", frameWidth=0.3, frameColor=INK, format=fmt,
                      wordWrap=False, **shrink(6)))
    # The business that collected the money: the institution, its address and telephones.
    o.append(text(f"{p}Kurum", 6, 21.5, W - 12, 5, f"[TRIM({K}.KOOP_AD)]", font=SERIF, size=9.5, bold=True,
                  color=INK, **shrink(6)))
    o.append(text(f"{p}KurumAdres", 6, 26.5, W - 12, 8, f"[TRIM({K}.ADRES)]\nTel: {PHONES}", size=8,
                  hideEmptyLines=True, **shrink(5.5)))
    o.append(line(f"{p}Ayrac", 6, 35.5, W - 6, 35.5, width=0.3, color=INK))
    # Each value of the card is named as the card names its field when it fits its place at no size.
    rows = [("Ödeyen (Borçlu)", f"[{f('B_ADI')}]", True, 6, "Borçlu Adı"),
            ("T.C. Kimlik No", f"[{f('B_TC')}]", False, 6, "T.C. Numarası"),
            ("Vergi Dairesi / No", f"[TRIM({f('B_VERGI_DAIRESI')} + ' ' + {f('B_VERGI_NO')})]", False, 6,
             "Vergi Dairesi / Vergi No"),
            ("Adres", f"[TRIM({f('B_ADRES')} + ' ' + {f('B_ADRES_DEVAMI')})]", False, 10, "Adres"),
            ("Açıklama", f"[{f('TBLSENET_ODENEN.Not')}]", False, 9, None)]
    y = 38.5
    for i, (label, value, bold, h, caption) in enumerate(rows):
        o.append(text(f"{p}Etiket{i + 1}", 6, y, lw, 6, label + " :", size=8.5, color=LABEL))
        o.append(text(f"{p}Deger{i + 1}", 6 + lw, y, W - 12 - lw, h, value, font=SERIF, size=10, bold=bold,
                      caption=caption, **shrink(6)))
        y += h + 1
    y += 2
    o.append(text(f"{p}TutarEtiket", 6, y, lw, 10, "Tahsil Edilen Tutar :", size=8.5, bold=True, color=INK,
                  valign="center"))
    o.append(text(f"{p}Tutar", 6 + lw, y, 70, 10,
                  f"[FORMATMONEY({f('TBLSENET_ODENEN.TUTAR')})] [{currency_of(f('TBLSENET_ODENEN.PARA_BIRIMI'))}]",
                  font=SERIF, size=15, bold=True, align="center", valign="center", fill=LABEL_FILL, frame="all",
                  frameWidth=0.4, frameColor=INK, wordWrap=False, **shrink(8)))
    y += 12
    o.append(text(f"{p}Yazili", 6, y, W - 12, 6, f"Yalnız: # [TRIM({f('TUTARYAZILI')})] #", font=SERIF, size=10,
                  visible=nonempty(f("TUTARYAZILI")), **shrink(6)))
    y += 7
    o.append(text(f"{p}Beyan", 6, y, W - 12, 6,
                  f"Yukarıda yazılı tutar [FORMATDATE({f('ODEME_TARIH')})] tarihinde tahsil edilmiştir.",
                  font=SERIF, size=10))
    y = 109
    for i, (title, name_expr) in enumerate([("Ödeyen", f"[{f('B_ADI')}]"), ("Tahsil Eden", "Kaşe / İmza")]):
        x = 6 + i * 93
        o.append(text(f"{p}ImzaBaslik{i + 1}", x, y, 81, 5, title, size=8.5, bold=True, color=INK,
                      align="center"))
        o.append(text(f"{p}ImzaAd{i + 1}", x, y + 5, 81, 9, name_expr, font=SERIF, size=9, align="center",
                      **shrink(6)))
        o.append(line(f"{p}ImzaCizgi{i + 1}", x + 8, y + 22, x + 73, y + 22, width=0.3, style="dot", color=INK))
    return o


def receipt():
    objs = offset(receipt_copy("Musteri", "Müşteri Nüshası"), 0, 7)
    objs += cut_line("Kesim", 148.5, -7, 193)
    objs += offset(receipt_copy("Isletme", "İşletme Nüshası"), 0, 156)
    pg = page("Page1", [band("masterData", "MasterData1", 297, objs, dataset=Q, startNewPage=True, fixed=True,
                             rowCaption=DEBTOR)],
              paper="A4", orientation="portrait", left=12, top=0, right=12, bottom=0)
    return report("Tahsilat Makbuzu", "A collection receipt in two copies on one A4 page (the customer's and the "
                  "business's), for each collection of the receipt statement, naming the institution that "
                  "collected it.", [pg], extra_queries=[INSTITUTION_QUERY])


# --- lists -------------------------------------------------------------------------------------

def list_title(title, subtitle, width):
    return [text("txtBaslik", 0, 0, width, 9, title, font=SERIF, size=15, bold=True, color=INK, align="center"),
            text("txtAltBaslik", 0, 9, width, 6, subtitle, size=8.5, color=GREY, align="center")]


# An amount of a list: the amount alone in its box, as a number (a spreadsheet that the list is
# exported to sums it), its currency in a box of its own beside it.
AMOUNT = {"format": "money", **FIGURE}


def balance_list():
    # Landscape: the debtor's names, codes and telephone whole beside three amounts that hold the
    # largest totals (999.999.999.999,99 and its negative, in bold) at the row's size.
    W = 277
    cols = [("Sıra", 0, 14, "center"), ("Borçlu Adı", 14, 52, "left"), ("Kefil", 66, 44, "left"),
            ("Özel Kod", 110, 28, "left"), ("Telefon", 138, 27, "left"), ("Senetler", 165, 34, "right"),
            ("Tahsilatlar", 199, 34, "right"), ("Bakiye", 233, 34, "right"), ("P.B.", 267, 10, "left")]
    # The statement has a row for each debtor and currency, with the debtor's note total and
    # collection total in that currency: one line for each, the debtor's own columns and its number
    # on the first of them (a group for each debtor), the rows of a debtor shaded alike. A debtor's
    # line that a page break carries to the top of the next page names the debtor again by its
    # number and name.
    notes, paid, currency = f("ToplaTUTAR"), f("ToplaTUTAR1"), f("PARA_BIRIMI")
    first = {"visible": "GroupLine = 1"}
    named = {"visible": "GroupLine = 1 or PageLine = 1"}
    # The number column holds seven digits (a million debtors and more) at the row's size, so that
    # every number prints at one size without a search for it; a longer one shrinks rather than break.
    cells = [("[GroupNumber]", 0, 14, "center", {**named, "minSize": 4}),
             (f"[{f('B_ADI')}]", 14, 52, "left", named),
             (f"[{f('K_ADI')}]", 66, 44, "left", first),
             (f"[{f('B_OZEL_KOD')}]", 110, 28, "left", {**first, **FIGURE}),
             (f"[{f('B_TEL1')}]", 138, 27, "left", first),
             (f"[{notes}]", 165, 34, "right", AMOUNT),
             (f"[{paid}]", 199, 34, "right", AMOUNT),
             (f"[{notes} - {paid}]", 233, 34, "right", {"bold": True, **AMOUNT}),
             (f"[{currency}]", 267, 10, "left", FIGURE)]
    # The grand totals, one line for each currency, each under its column; a debtor has one row in
    # each of its currencies, so the rows of a currency count its debtors.
    total = {"size": 8, "bold": True, "align": "right", **AMOUNT}
    totals = [text("txtToplamEtiket", 0, 0, 165, 6, "Genel Toplam ([COUNT(Bakiye)] borçlu)", size=8.5, bold=True),
              text("txtToplamSenet", 165, 0, 34, 6, f"[SUM({notes}, Bakiye)]", **total),
              text("txtToplamTahsilat", 199, 0, 34, 6, f"[SUM({paid}, Bakiye)]", **total),
              text("txtToplamBakiye", 233, 0, 34, 6, f"[SUM({notes} - {paid}, Bakiye)]", **total),
              text("txtToplamParaBirimi", 267, 0, 10, 6, "[IIF(SplitCount = 0, 'TL', SplitValue)]", size=8,
                   bold=True, **FIGURE)]
    note = text("txtNot", 0, 1.5, W, 5, "Bakiye: senet toplamı ile tahsilat toplamının farkı.", size=7, color=GREY)
    pg = page("Page1", [
        band("reportTitle", "ReportTitle1", 18, list_title("BAKİYE LİSTESİ",
                                                           "[FORMATDATE(Date)] tarihi itibarıyla borçluların "
                                                           "senet, tahsilat ve bakiye toplamları", W)),
        band("pageHeader", "PageHeader1", 8, table_header("hdr", cols)),
        band("groupHeader", "Borclu", 0, [], condition=f("ID")),
        band("masterData", "Bakiye", 5.5, table_row("txtSatir", cells, zebra="GroupNumber mod 2 = 0"), dataset=Q,
             stretch=True, sort=f"{f('B_ADI')}, {f('ID')}, {currency}", totalsBy=currency),
        band("summary", "SummaryCizgi", 1.5, [line("lnToplam", 0, 0.5, W, 0.5, width=0.4, color=INK)]),
        band("summary", "Summary1", 6, totals, splitTotals=True),
        band("summary", "SummaryNot", 7.5, [note]),
        page_footer(W),
    ], paper="A4", orientation="landscape", left=10, top=12, right=10, bottom=10)
    return report("Bakiye Listesi", "The balance list: every debtor of the balance statement with the total of "
                  "the notes, of the collections and the balance in each currency (the statement's row for "
                  "each), grand totals for each currency at the end. Amounts stand alone in their boxes "
                  "and the currency in a column of its own, so that an export to a spreadsheet sums them.",
                  [pg])


def due_list():
    W = 190
    cols = [("Vade Tarihi", 0, 22, "center"), ("Takip No", 22, 18, "center"), ("Borçlu Adı", 40, 48, "left"),
            ("Telefon", 88, 26, "left"), ("Özel Kod", 114, 18, "left"), ("Senet Tarihi", 132, 22, "center"),
            ("Tutar", 154, 26, "right"), ("P.B.", 180, 10, "left")]
    month = f"FORMATDATE({f('VEDE_THR')}, 'MMMM yyyy')"
    cells = [(f"[{f('VEDE_THR')}]", 0, 22, "center", {"format": "date"}),
             (f"[{f('TAKIP_NO')}]", 22, 18, "center", {}),
             (f"[{f('B_ADI')}]", 40, 48, "left", {}),
             (f"[{f('B_TEL1')}]", 88, 26, "left", {}),
             (f"[{f('B_OZEL_KOD')}]", 114, 18, "left", FIGURE),
             (f"[{f('SENET_THR')}]", 132, 22, "center", {"format": "date"}),
             (f"[{f('TUTAR')}]", 154, 26, "right", AMOUNT),
             (f"[{CURRENCY}]", 180, 10, "left", FIGURE)]
    group_header = [text("txtAy", 0, 1, W, 6, f"[{month}]", size=9, bold=True, color=INK)]
    # Totals for each currency, each under its column and labelled with its currency (TL when there
    # is nothing to add up).
    label = "[IIF(SplitCount = 0, 'TL', SplitValue)]"
    group_footer = [text("txtAyToplamEtiket", 60, 0.5, 94, 5.5, f"[{month}] toplamı ([COUNT()] senet)", size=8,
                         bold=True, align="right"),
                    text("txtAyToplam", 154, 0.5, 26, 5.5, f"[SUM({f('TUTAR')})]", size=8, bold=True,
                         align="right", frame="top", frameColor=INK, **AMOUNT),
                    text("txtAyParaBirimi", 180, 0.5, 10, 5.5, label, size=8, bold=True, frame="top",
                         frameColor=INK, **FIGURE)]
    summary = [text("txtGenelEtiket", 60, 0, 94, 6, "Genel Toplam ([COUNT()] senet)", size=9, bold=True,
                    align="right"),
               text("txtGenelToplam", 154, 0, 26, 6, f"[SUM({f('TUTAR')})]", size=9, bold=True, align="right",
                    **AMOUNT),
               text("txtGenelParaBirimi", 180, 0, 10, 6, label, size=9, bold=True, **FIGURE)]
    pg = page("Page1", [
        band("reportTitle", "ReportTitle1", 18, list_title("VADESİ GELEN SENETLER",
                                                           "[FORMATDATE(Date)] tarihine kadar vadesi gelmiş, "
                                                           "ödenmemiş senetler (vade sırasıyla)", W)),
        band("pageHeader", "PageHeader1", 8, table_header("hdr", cols)),
        band("groupHeader", "GroupHeader1", 7, group_header, condition=f"FORMATDATE({f('VEDE_THR')}, 'yyyy-MM')",
             outline=month),
        band("masterData", "MasterData1", 5.5, table_row("txtSatir", cells), dataset=Q, stretch=True,
             sort=f"{f('VEDE_THR')}, {f('B_ADI')}, {f('TAKIP_NO')}", totalsBy=CURRENCY),
        band("groupFooter", "GroupFooter1", 8, group_footer, group="GroupHeader1", splitTotals=True),
        band("summary", "SummaryCizgi", 2, [line("lnToplam", 0, 1, W, 1, width=0.4, color=INK)]),
        band("summary", "Summary1", 8, summary, splitTotals=True),
        page_footer(W),
    ], paper="A4", orientation="portrait", left=10, top=12, right=10, bottom=10)
    return report("Vadesi Gelen Senetler", "The unpaid notes of every debtor due by the given day, in the order of "
                  "their due dates, with a total for each month and a grand total, each for every currency. "
                  "Amounts stand alone in their boxes and the currency in a column of its own, so that an "
                  "export to a spreadsheet sums them.", [pg])


def analysis():
    W = 190
    has_rows = nonempty(f("B_ADI"))
    debtor = [rect("rctBorclu", 0, 18, W, 22, frame="all", frameWidth=0.3, frameColor=INK, fill=ZEBRA,
                   visible=has_rows),
              text("txtBorclu", 3, 19.5, 120, 7, f"[{f('B_ADI')}]", font=SERIF, size=12, bold=True,
                   visible=has_rows, **shrink(8)),
              text("txtBorcluTC", 3, 27, 120, 5, f"T.C. Kimlik No: [{f('B_TC')}]     Özel Kod: [{f('B_OZEL_KOD')}]",
                   size=8, visible=has_rows, **shrink(6)),
              text("txtBorcluAdres", 3, 32, 120, 7.5,
                   f"Adres: [TRIM({f('B_ADRES')} + ' ' + {f('B_ADRES_DEVAMI')})]", size=8, visible=has_rows,
                   **shrink(6)),
              text("txtBorcluTel", 125, 19.5, 62, 5, f"Telefon: [{f('B_TEL1')}]", size=8, align="right",
                   visible=has_rows, **shrink(6)),
              text("txtBorcluTel2", 125, 24.5, 62, 5, f"[{f('B_TEL2')}]", size=8, align="right", visible=has_rows,
                   **shrink(6)),
              text("txtKayitYok", 0, 20, W, 14,
                   "Bu borçlu için analiz edilecek kayıt yok: borçlunun senedi ya da tahsilatı bulunmuyor.",
                   font=SERIF, size=10, align="center", valign="center", visible=f"not ({has_rows})")]
    note_cols = [("Sıra", 0, 12, "center"), ("Takip No", 12, 24, "center"), ("Senet Tarihi", 36, 34, "center"),
                 ("Vade Tarihi", 70, 34, "center"), ("Durum", 104, 36, "center"), ("Tutar", 140, 38, "right"),
                 ("P.B.", 178, 12, "left")]
    paid_cols = [("Sıra", 0, 12, "center"), ("Tahsilat No", 12, 24, "center"), ("Tarih", 36, 34, "center"),
                 ("Açıklama", 70, 70, "left"), ("Tutar", 140, 38, "right"), ("P.B.", 178, 12, "left")]

    def section(name, caption, cols):
        return [text(f"{name}Baslik", 0, 2, W, 6, caption, font=SERIF, size=10.5, bold=True, color=INK)] + \
            table_header(f"{name}Kolon", cols, y=9)

    note_amount = f("TBLSENETLER.TUTAR")
    paid_amount = f("TBLSENET_ODENEN.TUTAR")
    note_currency = currency_of(f("TBLSENETLER.PARA_BIRIMI"))
    paid_currency = currency_of(f("TBLSENET_ODENEN.PARA_BIRIMI"))
    note_cells = [("[Line]", 0, 12, "center", {}),
                  (f"[{f('TAKIP_NO')}]", 12, 24, "center", {}),
                  (f"[{f('SENET_THR')}]", 36, 34, "center", {"format": "date"}),
                  (f"[{f('VEDE_THR')}]", 70, 34, "center", {"format": "date"}),
                  (f"[IIF({f('ODEME_DURUM')}, 'Ödendi', 'Ödenmedi')]", 104, 36, "center", {}),
                  (f"[{note_amount}]", 140, 38, "right", AMOUNT),
                  (f"[{note_currency}]", 178, 12, "left", FIGURE)]
    paid_cells = [("[Line]", 0, 12, "center", {}),
                  (f"[{f('TASILAT_NO')}]", 12, 24, "center", {}),
                  (f"[{f('ODEME_TARIH')}]", 36, 34, "center", {"format": "date"}),
                  (f"[{f('TBLSENET_ODENEN.Not')}]", 70, 70, "left", {}),
                  (f"[{paid_amount}]", 140, 38, "right", AMOUNT),
                  (f"[{paid_currency}]", 178, 12, "left", FIGURE)]
    note_key = (f"{f('TBLSENETLER.GENEL_ID')} + '|' + {f('TBLSENETLER.ID')} + '|' + {f('TAKIP_NO')} + '|' + "
                f"{f('VEDE_THR')} + '|' + {f('TBLSENETLER.TUTAR')}")
    # The totals of both sides, next to each other, and the balance: once for each currency.
    cur = "[IIF(SplitCount = 0, 'TL', SplitValue)]"
    s = []
    s.append(text("txtOzet", 0, 4, W, 6, "ÖZET[IIF(SplitCount > 1, ' — ' + SplitValue, '')]", font=SERIF,
                  size=10.5, bold=True, color=INK))
    half = 93
    # An amount stands alone in its box, as a number, its currency in a box beside it (as in the lists).
    boxes = [
        (0, "Senetler", [("Senet sayısı", "[COUNT(MasterSenet)]", False),
                         ("Senetlerin toplamı", f"[SUM({note_amount}, MasterSenet) + 0]", True),
                         ("Ödenmiş senetler", f"[SUM(IIF({f('ODEME_DURUM')}, {note_amount}, 0), MasterSenet) + 0]", True),
                         ("Ödenmemiş senetler", f"[SUM(IIF({f('ODEME_DURUM')}, 0, {note_amount}), MasterSenet) + 0]", True)]),
        (half + 4, "Tahsilatlar", [("Tahsilat sayısı", "[COUNT(MasterTahsilat)]", False),
                                   ("Tahsilatların toplamı", f"[SUM({paid_amount}, MasterTahsilat) + 0]", True),
                                   ("İlk tahsilat", f"[FORMATDATE(MIN({f('ODEME_TARIH')}, MasterTahsilat))]", False),
                                   ("Son tahsilat", f"[FORMATDATE(MAX({f('ODEME_TARIH')}, MasterTahsilat))]", False)])]
    for bx, caption, items in boxes:
        s.append(text(f"txt{caption}Baslik", bx, 11, half, 6, caption, size=8.5, bold=True, color=INK,
                      fill=LABEL_FILL, valign="center", padding=2))
        for i, (label, value, amount) in enumerate(items):
            yy = 18 + i * 5.5
            s.append(text(f"txt{caption}Etiket{i + 1}", bx + 2, yy, 43, 5, label, size=8, color=LABEL))
            if amount:
                s.append(text(f"txt{caption}Deger{i + 1}", bx + 45, yy, half - 59, 5, value, size=8.5, bold=True,
                              align="right", **AMOUNT))
                s.append(text(f"txt{caption}ParaBirimi{i + 1}", bx + half - 13, yy, 11, 5, cur, size=8.5,
                              bold=True, **FIGURE))
            else:
                s.append(text(f"txt{caption}Deger{i + 1}", bx + 45, yy, half - 47, 5, value, size=8.5, bold=True,
                              align="right", **FIGURE))
        # The frame last, over the heading's fill.
        s.append(rect(f"rct{caption}", bx, 11, half, 30, frame="all", frameWidth=0.3, frameColor=INK))
    s.append(text("txtBakiyeEtiket", 0, 44, 130, 8, "Kalan Bakiye (senetlerin toplamı − tahsilatların toplamı)",
                  size=9, bold=True, color=INK, valign="center", fill=LABEL_FILL, frame="all", frameColor=INK,
                  padding=2))
    s.append(text("txtBakiye", 130, 44, 46, 8,
                  f"[SUM({note_amount}, MasterSenet) - SUM({paid_amount}, MasterTahsilat) + 0]",
                  font=SERIF, size=11, bold=True, align="right", valign="center", frame="top bottom left",
                  frameColor=INK, padding=2, **AMOUNT))
    s.append(text("txtBakiyeParaBirimi", 176, 44, 14, 8, cur, font=SERIF, size=11, bold=True, valign="center",
                  frame="top bottom right", frameColor=INK, padding=1, **FIGURE))
    pg = page("Page1", [
        band("reportTitle", "ReportTitle1", 42, list_title("TAHSİLAT ANALİZ RAPORU",
                                                           "Borçlunun senetleri ve tahsilatları — "
                                                           "[FORMATDATE(Date)]", W) + debtor),
        band("masterData", "BaslikSenet", 16, section("hdrSenet", "Senetler", note_cols), visible=has_rows),
        band("masterData", "MasterSenet", 5.5, table_row("txtSenet", note_cells), dataset=Q, stretch=True,
             sort=f"{f('VEDE_THR')}, {f('TAKIP_NO')}", distinct=note_key,
             totalsBy=note_currency),
        band("masterData", "BaslikTahsilat", 18, offset(section("hdrTahsilat", "Tahsilatlar", paid_cols), 0, 2),
             visible=has_rows),
        band("masterData", "MasterTahsilat", 5.5, table_row("txtTahsilat", paid_cells), dataset=Q, stretch=True,
             sort=f"{f('ODEME_TARIH')}, {f('TASILAT_NO')}", distinct=f("TBLSENET_ODENEN.ID"),
             totalsBy=paid_currency),
        band("summary", "Summary1", 54, s, visible=has_rows, splitTotals=True),
        page_footer(W),
    ], paper="A4", orientation="portrait", left=10, top=12, right=10, bottom=10)
    return report("Tahsilat Analiz Raporu", "A debtor's notes and collections: the analysis statement pairs every "
                  "note with every collection of the debtor; each note and each collection is printed once, "
                  "with the totals of both and the balance for each currency.", [pg])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(here, "..", "..", "programfolder", "raporlar", "Senet"))
    os.makedirs(folder, exist_ok=True)
    files = {
        "Senet_A4": note_template("A4", False),
        "Senet_A4_Resimli": note_template("A4", True),
        "Senet_A4_3lu": note_template("A4_3lu", False),
        "Senet_A4_3lu_Resimli": note_template("A4_3lu", True),
        "Senet_A5": note_template("A5", False),
        "Senet_A5_Resimli": note_template("A5", True),
        "Sozlesme1": contract1(),
        "Sozlesme2": contract2(),
        "Zarf": envelope(),
        "ihtarname": warning_letter(),
        "Bakiye_Listesi": balance_list(),
        "Vadesi_Gelenler": due_list(),
        "Tahsilat_Analiz": analysis(),
        "Tahsilat_Makbuzu": receipt(),
    }
    for name, content in files.items():
        with open(os.path.join(folder, name + ".rapor"), "w", encoding="utf-8") as out:
            out.write(content)
    print(f"{len(files)} templates in {folder}")


if __name__ == "__main__":
    main()
