"""Pictures for people to check the art: a contact sheet of every picture, and each screen
composed from its pictures at the places the game puts them (with the tool tips and the
targets marked)."""
import math
import os

from PIL import Image, ImageDraw, ImageFont

from . import mouths, tools
from .registry import PICTURE

DESIGN = (768, 1024)


def font(size):
    for path in ("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def checker(w, h, cell=16):
    img = Image.new("RGBA", (w, h), (236, 236, 244, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range((y // cell) % 2 * cell, w, 2 * cell):
            d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(214, 214, 226, 255))
    return img


def write(img, path):
    tmp = path + ".part"
    img.save(tmp, format="PNG", optimize=False)
    os.replace(tmp, path)


def contact_sheet(assets, asset_dir, out, names=None, cols=12, cell=160):
    names = names or sorted([n for n, a in assets.items() if a.kind == PICTURE], key=str.lower)
    label_h = 34
    rows = (len(names) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell, rows * (cell + label_h)), (255, 255, 255, 255))
    back = checker(cell - 8, cell - 8)
    f = font(11)
    d = ImageDraw.Draw(sheet)
    for i, n in enumerate(names):
        x, y = (i % cols) * cell, (i // cols) * (cell + label_h)
        sheet.paste(back, (x + 4, y + 4))
        img = Image.open(os.path.join(asset_dir, n)).convert("RGBA")
        w, h = img.size
        s = min((cell - 12) / w, (cell - 12) / h, 1.0)
        th = img.resize((max(1, int(w * s)), max(1, int(h * s))), Image.LANCZOS)
        sheet.alpha_composite(th, (x + (cell - th.width) // 2, y + (cell - th.height) // 2))
        d.text((x + cell / 2, y + cell + 2), n, fill=(60, 40, 60, 255), font=f, anchor="ma")
        d.text((x + cell / 2, y + cell + 17), "%dx%d" % (w, h), fill=(130, 110, 130, 255), font=f, anchor="ma")
    write(sheet, out)


class Canvas:
    """A screen in layout coordinates (origin bottom-left, y up)."""

    def __init__(self, asset_dir, w=768, h=1024, bg=(30, 30, 40, 255)):
        self.dir, self.w, self.h = asset_dir, w, h
        self.img = Image.new("RGBA", (w, h), bg)
        self.cache = {}

    def pic(self, name):
        if name not in self.cache:
            self.cache[name] = Image.open(os.path.join(self.dir, name)).convert("RGBA")
        return self.cache[name]

    def put(self, name, x, y, scale=1.0, anchor=(0.5, 0.5), flip=False, opacity=255, parent=None):
        """Places a picture; with parent=(name, x, y) the point is in the parent's content box."""
        if parent:
            pn, px, py = parent[:3]
            pa = parent[3] if len(parent) > 3 else (0.5, 0.5)
            pw, ph = self.pic(pn).size
            x, y = px - pa[0] * pw + x, py - pa[1] * ph + y
        img = self.pic(name)
        if flip:
            img = img.transpose(Image.FLIP_TOP_BOTTOM)
        if scale != 1.0:
            img = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))), Image.LANCZOS)
        if opacity < 255:
            a = img.split()[3].point(lambda v: v * opacity // 255)
            img = img.copy()
            img.putalpha(a)
        left = int(round(x - anchor[0] * img.width))
        top = int(round(self.h - y - (1 - anchor[1]) * img.height))
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(img, (left, top))
        self.img = Image.alpha_composite(self.img, layer)

    def mark(self, x, y, label=None, colour=(255, 40, 80, 255), r=7):
        d = ImageDraw.Draw(self.img)
        px, py = x, self.h - y
        d.ellipse([px - r, py - r, px + r, py + r], outline=colour, width=3)
        d.line([px - r - 4, py, px + r + 4, py], fill=colour, width=2)
        d.line([px, py - r - 4, px, py + r + 4], fill=colour, width=2)
        if label:
            d.text((px + r + 3, py - r - 3), label, fill=colour, font=font(13))

    def box(self, x0, y0, x1, y1, colour=(255, 220, 0, 255)):
        d = ImageDraw.Draw(self.img)
        d.rectangle([x0, self.h - y1, x1, self.h - y0], outline=colour, width=2)

    def title(self, s):
        d = ImageDraw.Draw(self.img)
        d.rectangle([0, 0, self.w, 26], fill=(0, 0, 0, 160))
        d.text((8, 4), s, fill=(255, 255, 255, 255), font=font(15))

    def save(self, path):
        write(self.img, path)


# ---- the screens -------------------------------------------------------------------

def loading(c, ad=False):
    c.put("Loading_BG.png", 384, 512)
    c.put("Loading_Logo.png", 384, 550, 1.25)
    c.put("Loading_Name.png", 384, 125, 0.85)
    c.put("Loading_AdLoadTxt.png" if ad else "Loading_LoadTxt.png", 350, 15, 1.3)
    for x in ((545, 575, 605) if ad else (475, 505, 535)):
        c.put("Loading_LoadingDot.png", x, 0)
    c.title("Loading screen" + (", later visits (ad caption)" if ad else ", first visit"))


def main_screen(c, walk_end=False):
    c.put("Plov_MS_BG.jpg", 0, 512, anchor=(0, 0.5))
    c.put("Plov_MS_Chair.png", 370, 660)
    slots = [(130, 750), (375, 750), (620, 750)]
    for i, (n, (x, y)) in enumerate(zip((1, 2, 3), slots)):
        c.put("Plov_MS_Animal%d.png" % n, x, y)
        if n % 2 == 0:
            c.put("UI_VidBtn.png", x, y)
    if walk_end:
        c.put("Plov_MS_AnimalS4.png", 1730, 535)
        c.put("Plov_MS_DoorO.png", 1730, 515)
        c.put("Plov_MS_AnimalS1.png", 200, 435)
        c.put("Plov_MS_AnimalS3.png", 1100, 485)
        c.put("Plov_MS_DoorO.png", 1730 - 1214 + 1214, 515)
    else:
        c.put("Plov_MS_DoorC.png", 1730, 515)
    c.put("Plov_MS_Title.png", 425, 335)
    for x, n in ((205, "Sound"), (330, "More"), (455, "Share"), (580, "Rate")):
        c.put("Plov_MS_%s.png" % n, x, 125)
    c.put("Plov_MS_Privacy.png", 100, 975)
    c.box(768, 0, 768 + 1214, 1024, (255, 255, 255, 200))
    c.title("Main screen at the start (left) and the pan to x -1214 (framed); door at 1730"
            + ("; walkers at start, midway and at the open door" if walk_end else ""))


def popups(c):
    main_screen(c)
    c.put("QPop_BG.png", 384, 512)
    c.put("QPop_Back.png", 384, 700)
    par = ("QPop_Back.png", 384, 700)
    c.put("QPop_Text.png", 250, 240, parent=par)
    c.put("QPop_No.png", 360, 75, parent=par)
    c.put("QPop_Yes.png", 145, 75, parent=par)
    c.put("RVA_Pop_Popup.png", 384, 300)
    par = ("RVA_Pop_Popup.png", 384, 300)
    c.put("RVA_Pop_TextL.png", 250, 240, parent=par)
    c.put("RVA_Pop_Watch.png", 357, 70, parent=par)
    c.put("RVA_Pop_Cancle.png", 148, 70, parent=par)
    c.title("Exit popup (top) and video popup (bottom), moved apart to show both")


def hud(c, hud_y=970):
    c.put("UI_Level.png", 175, hud_y)
    c.put("UI_Replay.png", 285, hud_y)
    c.put("UI_Sound.png", 395, hud_y)
    c.put("UI_Setting.png", 65, hud_y)
    c.put("UI_NextLevel.png", 680, hud_y + 30)


def tray(c, icons, positions, scale=1.0):
    c.put("V1_Panel.png", 384, -27)
    c.put("V1_Plate.png", 386, 21)
    for n, (x, y) in zip(icons, positions):
        c.put(n, x, y, scale)


SLOTS = [(183, 33), (380, 23), (579, 28), (155, 32), (353, 58), (559, 32), (154, 55), (355, 70), (566, 58),
         (176, 30), (358, 27), (572, 47)]


def view1_overview(c):
    c.put("V1_Bg.jpg", 384, 512)
    c.put("V1_ZChair.png", 384, 416)
    c.put("V1_ZChar.png", 383, 566)
    tray(c, [], [])
    hud(c)
    c.put("handPointer.png", 383, 566, anchor=(0.1, 0.9))
    c.title("View1 at the start: the panda in the chair, tap hint")


V1_TARGETS = [
    ("germ", [(263, 542), (371, 481), (513, 617)]), ("dust", [(363, 416)]),
    ("spike", [(347, 322), (227, 623), (541, 487), (228, 501)]), ("stain", [(333, 654), (552, 683)]),
    ("decay", [(586, 596), (189, 340)]), ("dot", [(602, 461), (139, 463)]), ("sore", [(91, 538), (501, 698)]),
    ("crack", [(133, 641), (404, 250)]), ("wipe", [(296, 272), (441, 696)]), ("polish", [(445, 712), (293, 246)]),
    ("water", [(370, 395)]), ("bone", [(301, 300)]),
]


def view1_closeup(c, marks=False):
    c.put("V1_Bg.jpg", 384, 512)
    for n, x, y in (("V1_Chair.png", 384, 416), ("V1_Body.png", 379, 654), ("V1_Face.png", 379, 377),
                    ("V1_Mouth.png", 381, 483), ("V1_Nose.png", 381, 483), ("V1_Tongue.png", 381, 483),
                    ("V1_Water.png", 370, 395)):
        c.put(n, x, y)
    for k, p in enumerate([(263, 542), (371, 481), (513, 617)], 1):
        c.put("V1_Germs%d.png" % k, *p)
    c.put("V1_GDust.png", 363, 416)
    for k, p in enumerate([(347, 322), (227, 623), (541, 487), (228, 501)], 1):
        c.put("V1_MouthB%d.png" % k, *p)
    for n in ("V1_TeethShape.png", "V1_DownTeeth.png", "V1_UpTeeth.png"):
        c.put(n, 381, 483)
    c.put("V1_TeetB1.png", 333, 654)
    c.put("V1_TeetB2.png", 552, 683)
    for p in ((586, 596), (189, 340)):
        c.put("V1_TDirtU3.png", *p)
    c.put("V1_Dot1.png", 602, 461)
    c.put("V1_Dot2.png", 139, 463)
    c.put("V1_Injury1.png", 91, 538)
    c.put("V1_Injury2.png", 501, 698)
    for p in ((133, 641), (404, 250)):
        c.put("V1_Crack.png", *p)
    for p in ((296, 272), (441, 696)):
        c.put("V1_T10Dirt.png", *p)
    c.put("V1_T11Dirt.png", 445, 712)
    c.put("V1_T11Dirt.png", 293, 246, flip=True)
    tray(c, ["V1_Tool1.png", "V1_Tool2.png", "V1_Tool3.png"], SLOTS[:3])
    c.put("V1_SpikeTray.png", 615, 247)
    for k, p in enumerate([(55, 135), (199, 137), (187, 78), (102, 71)], 1):
        if k <= 2:
            c.put("V1_Trayuse%d.png" % k, *p, parent=("V1_SpikeTray.png", 615, 247))
    c.put("V1_UseTool9.png", 235, 178)
    hud(c)
    if marks:
        for label, pts in V1_TARGETS:
            for p in pts:
                c.mark(*p, label)
        c.mark(235 + 19, 178 + 146, "pipe tap")
    c.title("View1 close-up, every target in place" + (" (marked)" if marks else "") +
            "; dish with 2 splinters; pipe slid in")


def view1_xray(c):
    view1_closeup(c)
    # the scanner has found the bone: the window settles on (173, 168)-(455, 404)
    skel = c.pic("V1_Skelton.png")
    x0, y0, x1, y1 = 173, 168, 455, 404
    sx0 = int(x0 - (384 - skel.width / 2))
    sy0 = int((417 + skel.height / 2) - y1)
    crop = skel.crop((sx0, sy0, sx0 + (x1 - x0), sy0 + (y1 - y0)))
    c.img.alpha_composite(crop, (x0, c.h - y1))
    c.put("V1_RedDot.png", 301, 300)
    c.put("V1_UseTool131.png", 282, 277)
    c.mark(301, 300, "marker")
    c.title("View1 X-ray: the window settled on the bone spot (301, 300)")


def view1_popup(c):
    view1_closeup(c)
    c.put("V1_BlackBg.png", 384, 512)
    c.put("V1_Popup.png", 384, 512)
    c.put("V1_PShape.png", 561, 543)
    c.put("V1_Cut.png", 394, 422)
    c.put("V1_CutDrop.png", 415, 303)
    for n, p in zip(("V1_PTool1.png", "V1_PTool2.png"), [(179, 32), (465, 31)]):
        c.put(n, *p)
    # the scalpel at the start and end of its cut, the injection where it injects
    c.put("V1_PUseTool2.png", 461, 405, opacity=150)
    c.put("V1_PUseTool2.png", 497, 270)
    c.put("V1_PUseTool13.png", 315, 570)
    c.mark(408, 431, "marker")
    c.mark(461 - 80, 405 + 111, "blade")
    c.mark(497 - 80, 270 + 111, "blade")
    c.mark(315 + 86, 570 - 130, "needle")
    c.title("View1 wound popup: cut, drop, scalpel stroke, injection at the marker (408, 431)")


def view3_closeup(c, marks=False):
    c.put("V1_Bg.jpg", 384, 512)
    c.put("V1_Chair.png", 384, 416)
    c.put("V3_ZChar.png", 376, 407)
    c.put("V3_DownMouth.png", 381, 483)
    c.put("V3_Tounge.png", 381, 463)
    c.put("V3_MWater.png", 385, 452)
    c.put("V1_GDust.png", 359, 388)
    for k, p in enumerate([(304, 441), (382, 492), (470, 543)], 1):
        c.put("V1_Germs%d.png" % k, *p)
    for k, p in enumerate([(559, 466), (271, 447), (492, 416), (359, 368)], 1):
        c.put("V3_MouthB%d.png" % k, *p)
    for k in range(1, 11):
        c.put("V3_DTeeth%d.png" % k, 381, 463)
    for k in range(1, 9):
        c.put("V3_UTeeth%d.png" % k, 381, 463)
    c.put("V1_TeetB1.png", 265, 557)
    c.put("V1_TeetB2.png", 500, 597)
    for p in ((615, 398), (208, 357)):
        c.put("V1_TDirtU3.png", *p)
    c.put("V1_Dot1.png", 266, 333)
    c.put("V1_Dot2.png", 606, 552)
    c.put("V1_Injury1.png", 135, 481)
    c.put("V1_Injury2.png", 618, 482)
    for p in ((344, 596), (424, 328)):
        c.put("V1_Crack.png", *p)
    for p in ((344, 326), (424, 597)):
        c.put("V1_T10Dirt.png", *p)
    for p in ((277, 358), (495, 357)):
        c.put("V1_T11Dirt.png", *p)
    c.put("V3_Mouth.png", 381, 463)
    c.put("V3_Nose.png", 381, 696)
    tray(c, ["V1_Tool7.png", "V1_Tool8.png", "V1_Tool9.png"], SLOTS[6:9])
    c.put("V1_UseTool9.png", 241, 153)
    hud(c)
    if marks:
        for label, pts in [("germ", [(304, 441), (382, 492), (470, 543)]),
                           ("spike", [(559, 466), (271, 447), (492, 416), (359, 368)]),
                           ("stain", [(265, 557), (500, 597)]), ("decay", [(615, 398), (208, 357)]),
                           ("dot", [(266, 333), (606, 552)]), ("sore", [(135, 481), (618, 482)]),
                           ("crack", [(344, 596), (424, 328)]), ("wipe", [(344, 326), (424, 597)]),
                           ("polish", [(277, 358), (495, 357)]), ("dust", [(359, 388)]), ("water", [(385, 452)])]:
            for p in pts:
                c.mark(*p, label)
    c.title("View3 close-up: cat" + (" (targets marked)" if marks else ""))


def view3_overview(c):
    c.put("V1_Bg.jpg", 384, 512)
    c.put("V1_ZChair.png", 384, 416)
    c.put("V3_ZChar.png", 368, 542, 0.5)
    tray(c, [], [])
    hud(c)
    c.title("View3 at the start: the cat (V3_ZChar.png at half size) in the chair")


Z_TARGETS2 = [("germ", [(388, 475), (497, 480), (250, 466)]),
              ("spike", [(224, 569), (186, 393), (501, 318), (419, 605)]),
              ("stain", [(319, 549), (489, 573), (418, 305), (258, 313)]), ("decay", [(340, 595), (339, 316)]),
              ("dot", [(597, 538), (603, 381)]), ("sore", [(129, 453), (624, 476)]),
              ("crack", [(159, 542), (195, 334)]), ("wipe", [(418, 576), (560, 351)]),
              ("polish", [(271, 347), (270, 557)]), ("water", [(378, 359)]), ("dust", [(376, 361)])]
Z_TARGETS4 = [("germ", [(511, 427), (227, 422), (362, 474)]),
              ("stain", [(480, 545), (209, 557), (555, 341), (416, 310)]), ("decay", [(490, 317), (265, 588)]),
              ("dot", [(144, 382), (546, 558)]), ("sore", [(280, 477), (445, 507)]),
              ("crack", [(580, 405), (176, 413)]), ("wipe", [(331, 314), (334, 579)]),
              ("polish", [(206, 356), (410, 557)]), ("water", [(378, 359)]), ("dust", [(376, 361)])]


def zavaz_closeup(c, hippo=False, marks=False):
    c.put("V1_Bg.jpg", 384, 512)
    if hippo:
        c.put("Zavaz_Chair.png", 384, 416)
        c.put("Hippo_Character2.png", 379, 185.5)
    else:
        c.put("Zavaz_ChairBig.png", 384, 415)
        c.put("Zavaz_Character3.png", 384, 280)
    c.put("Zavaz_MouthB.png", 374, 450)
    c.put("Zavaz_MouthTounge.png", 374, 450)
    c.put("Zavaz_MouthWater.png", 378, 359)
    c.put("V1_GDust.png", 376, 361)
    for k in range(1, 9):
        c.put("Zavaz_MouthTeethD%d.png" % k, 374, 450)
    for k in range(1, 11):
        c.put("Zavaz_MouthTeethU%d.png" % k, 374, 450)
    if hippo:
        c.put("Hippo_MouthF.png", 374, 462.5)
    else:
        c.put("Zavaz_MouthF.png", 374, 450)
    T = dict(Z_TARGETS4 if hippo else Z_TARGETS2)
    for k, p in enumerate(T["germ"], 1):
        c.put("V1_Germs%d.png" % k, *p)
    if not hippo:
        for k, p in enumerate(T["spike"], 1):
            c.put("Zavaz_Spike%d.png" % k, *p)
    for k, p in enumerate(T["stain"]):
        c.put("V1_TeetB%d.png" % (1 if k == 0 else 2), *p)
    for p in T["decay"]:
        c.put("V1_TDirtU3.png", *p)
    c.put("V1_Dot1.png", *T["dot"][0])
    c.put("V1_Dot2.png", *T["dot"][1])
    c.put("V1_Injury1.png", *T["sore"][0])
    c.put("V1_Injury2.png", *T["sore"][1])
    for p in T["crack"]:
        c.put("V1_Crack.png", *p)
    for p in T["wipe"]:
        c.put("V1_T10Dirt.png", *p)
    c.put("V1_T11Dirt.png", *T["polish"][0])
    c.put("V1_T11Dirt.png", *T["polish"][1], flip=True)
    tray(c, ["V1_Tool2.png", "V1_Tool3.png"] if hippo else ["V1_Tool1.png", "V1_Tool2.png", "V1_Tool3.png"],
         SLOTS[1:3] if hippo else SLOTS[:3])
    c.put("V1_UseTool9.png", 225, 120)
    hud(c)
    if marks:
        for label, pts in (Z_TARGETS4 if hippo else Z_TARGETS2):
            for p in pts:
                c.mark(*p, label)
    c.title(("View4 close-up: hippo" if hippo else "View2 close-up: monkey") + (" (targets marked)" if marks else ""))


def zavaz_end(c, hippo):
    c.put("V1_Bg.jpg", 384, 512)
    if hippo:
        c.put("Zavaz_Chair.png", 384, 416)
        c.put("Hippo_Character3.png", 379, 185.5)
    else:
        c.put("Zavaz_ChairBig.png", 384, 415)
        c.put("Zavaz_Character3.png", 384, 280)
    hud(c)
    c.title("View%d at the end: mouth pictures hidden" % (4 if hippo else 2))


def view2_overview(c):
    c.put("V1_Bg.jpg", 384, 512)
    c.put("Zavaz_ChairBig.png", 384, 415)
    c.put("Zavaz_Character1.png", 384, 566)
    tray(c, [], [])
    hud(c)
    c.title("View2 at the start: the monkey in the chair")


def tools_sheet(asset_dir, out):
    names = list(tools.TIPS)
    cols = 6
    cw, chh = 560, 760
    sheet = Image.new("RGBA", (cols * cw, ((len(names) + cols - 1) // cols) * chh), (255, 255, 255, 255))
    d = ImageDraw.Draw(sheet)
    f = font(16)
    for i, n in enumerate(names):
        anchor, tips = tools.TIPS[n]
        img = Image.open(os.path.join(asset_dir, n)).convert("RGBA")
        x0, y0 = (i % cols) * cw, (i // cols) * chh
        back = checker(img.width, img.height)
        back.alpha_composite(img)
        ox, oy = x0 + (cw - img.width) // 2, y0 + 40 + (chh - 60 - img.height) // 2
        sheet.paste(back, (ox, oy))
        # children drawn on the tool: brush foam, laser flash (behind), sealer tip
        for parent, child, cx, cy in (("V1_UseTool2.png", "V1_UseTool2B.png", 97, 378),
                                      ("V1_UseTool6.png", "V1_U6Laser.png", 329, 470),
                                      ("V1_UseTool10.png", "V1_UseTool10C.png", -11, 35)):
            if n == parent:
                ci = Image.open(os.path.join(asset_dir, child)).convert("RGBA")
                layer = Image.new("RGBA", sheet.size, (0, 0, 0, 0))
                layer.paste(ci, (int(ox + cx - ci.width / 2), int(oy + img.height - cy - ci.height / 2)))
                sheet.alpha_composite(layer)
        ax, ay = ox + anchor[0] * img.width, oy + (1 - anchor[1]) * img.height
        d.ellipse([ax - 6, ay - 6, ax + 6, ay + 6], outline=(0, 120, 255, 255), width=3)
        for t in tips:
            tx, ty = ax + t[0], ay - t[1]
            d.rectangle([tx - 20, ty - 20, tx + 20, ty + 20], outline=(255, 30, 60, 255), width=3)
        d.text((x0 + 8, y0 + 8), "%s  tip %s" % (n, " ".join("(%+d,%+d)" % t for t in tips)), fill=(40, 20, 40, 255),
               font=f)
    write(sheet, out)


SCREENS = [
    ("compose-Loading.png", loading, {}), ("compose-Loading-ad.png", loading, {"ad": True}),
    ("compose-View1-overview.png", view1_overview, {}),
    ("compose-View1-closeup.png", view1_closeup, {}),
    ("compose-View1-targets.png", view1_closeup, {"marks": True}),
    ("compose-View1-xray.png", view1_xray, {}), ("compose-View1-popup.png", view1_popup, {}),
    ("compose-View2-overview.png", view2_overview, {}),
    ("compose-View2-closeup.png", zavaz_closeup, {}),
    ("compose-View2-targets.png", zavaz_closeup, {"marks": True}),
    ("compose-View2-end.png", zavaz_end, {"hippo": False}),
    ("compose-View3-overview.png", view3_overview, {}),
    ("compose-View3-closeup.png", view3_closeup, {}),
    ("compose-View3-targets.png", view3_closeup, {"marks": True}),
    ("compose-View4-closeup.png", zavaz_closeup, {"hippo": True}),
    ("compose-View4-targets.png", zavaz_closeup, {"hippo": True, "marks": True}),
    ("compose-View4-end.png", zavaz_end, {"hippo": True}),
    ("compose-MainScreen.png", main_screen, {}), ("compose-MainScreen-walk.png", main_screen, {"walk_end": True}),
    ("compose-Popups.png", popups, {}),
]


def _one(job):
    kind, asset_dir, out_dir, arg = job
    if kind == "contact":
        contact_sheet(None, asset_dir, os.path.join(out_dir, "contact-sheet.png"), arg)
    elif kind == "tools":
        tools_sheet(asset_dir, os.path.join(out_dir, "tools-tips.png"))
    else:
        name, fn, kw = SCREENS[arg]
        c = Canvas(asset_dir, 2000, 1024) if fn is main_screen else Canvas(asset_dir)
        fn(c, **kw)
        c.save(os.path.join(out_dir, name))


def make_all(assets, asset_dir, out_dir):
    import multiprocessing
    os.makedirs(out_dir, exist_ok=True)
    pics = sorted([n for n, a in assets.items() if a.kind == PICTURE], key=str.lower)
    jobs = [("contact", asset_dir, out_dir, pics), ("tools", asset_dir, out_dir, None)]
    jobs += [("screen", asset_dir, out_dir, i) for i in range(len(SCREENS))]
    with multiprocessing.Pool(min(len(jobs), os.cpu_count() or 2)) as pool:
        pool.map(_one, jobs, chunksize=1)
