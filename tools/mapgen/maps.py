"""The level maps, as placements (see mapgen.py for the helpers)."""

from mapgen import Map, RUN_Y, UNDER_Y

TRIGGER = 210  # a trigger's bottom: its tall tutorial body then spans the whole screen


def tutorial_first():
    m = Map(0, note='tutorial: flip down, flip up, jump, double jump')
    m.top('caocong', 96).coins(160, 5)
    m.at('yindao_down', 400, TRIGGER)
    m.top('dici', 620).top('dici', 780).coins(560, 8, y=UNDER_Y - 10)
    m.at('yindao_up', 1000, TRIGGER)
    m.hang('dici', 1184).hang('dici', 1328).coins(1100, 6)
    m.at('yindao_jump', 1504, TRIGGER)
    m.top('dici', 1568)
    m.at('yindao_double', 1616, TRIGGER)
    m.top('dici_gao', 1664).at('dici_gao', 1664, 265)
    m.arc(1688, 5, double=True)
    m.top('caocong', 1856)
    return m


def tutorial_second():
    m = Map(1, note='tutorial: pickups, skill, the end')
    m.coins(64, 3)
    m.at('tili', 224, 180).at('fuhuo', 384, 180).at('wudi', 544, 180).at('jineng', 704, 180)
    m.coins(800, 3)
    m.at('yindao_skill', 992, TRIGGER)
    m.top('dici', 1184).top('ci_chang', 1408).hang('dici', 1600)
    m.at('yindao_over', 1824, TRIGGER)
    return m




# Patterns, each placed with its left edge at x. Heights are the picture's bottom.
def spike(m, x):
    m.top('dici', x)


def hang(m, x):
    m.hang('dici', x)


def tall(m, x):
    m.top('dici_gao', x)


def hang_tall(m, x):
    m.hang('dici_gao', x)


def strip(m, x):
    m.top('ci_chang', x)


def hang_strip(m, x):
    m.hang('ci_chang', x)


def fire(m, x):
    m.top('huo', x)


def tower(m, x):
    """A pillar topped by a spiked ball: the double jump or the underside."""
    m.top('dici_gao', x).at('ciqiu', x, 265)


def ball(m, x, bottom=265):
    """A spiked ball in the air; at 265 the runner on top passes below it."""
    m.at('ciqiu', x, bottom)


def arrow(m, x, bottom=180):
    """A bolt in the air; at 180 it blocks the runner on top, at 265 only a jump."""
    m.at('jianzhen', x, bottom)


def dart(m, x, bottom=250):
    m.at('feibiao', x, bottom)


def over(m, x, width=64, double=False):
    """Coins on the jump that clears something width wide whose left edge is at x."""
    m.arc(x + width / 2, 9 if double else 7, double)


UNDER = UNDER_Y - 10  # coin height on the underside lane


def lane_top(m, x0, x1):
    m.coins(x0, max(1, (x1 - x0) // 64), step=64)


def lane_under(m, x0, x1):
    m.coins(x0, max(1, (x1 - x0) // 64), y=UNDER, step=64)


# Transit maps: a breather between two passes through the regular maps.
def map2():
    m = Map(2, note='transit')
    lane_top(m, 96, 448); spike(m, 480); over(m, 480)
    lane_top(m, 720, 1400); hang(m, 1104)
    spike(m, 1440); over(m, 1440); m.top('caocong', 1696)
    return m


def map3():
    m = Map(3, note='transit')
    lane_top(m, 96, 320); strip(m, 416); over(m, 416, 128)
    m.at('jiasu', 800, 180); lane_top(m, 880, 1440); hang_strip(m, 1104)
    fire(m, 1504); over(m, 1504, 48); m.top('caocong', 1712)
    return m


def map4():
    m = Map(4, note='transit')
    lane_top(m, 96, 960); ball(m, 592)
    spike(m, 1024); over(m, 1024)
    m.at('xitie', 1296, 180); hang(m, 1504); lane_top(m, 1376, 1760)
    return m


def map5():
    m = Map(5, note='transit')
    m.coins(96, 3); lane_under(m, 336, 720); spike(m, 416); spike(m, 592)
    lane_top(m, 832, 1408); arrow(m, 1104, 265); m.top('caocong', 960)
    spike(m, 1504); over(m, 1504)
    return m


# Regular maps, 6 to 23, busier as the numbers rise.
def map6():
    m = Map(6)
    lane_top(m, 96, 256); spike(m, 320); over(m, 320)
    lane_top(m, 480, 880); hang(m, 640)
    strip(m, 912); over(m, 912, 128)
    spike(m, 1264); over(m, 1264)
    m.at('tili', 1472, 180); m.top('caocong', 1600); lane_top(m, 1536, 1760)
    return m


def map7():
    m = Map(7)
    lane_top(m, 96, 256); fire(m, 304); over(m, 304, 48)
    lane_top(m, 480, 928); hang_strip(m, 640)
    spike(m, 960); over(m, 960)
    ball(m, 1200); lane_top(m, 1136, 1344)
    spike(m, 1456); over(m, 1456)
    m.at('jiasu', 1664, 180)
    return m


def map8():
    m = Map(8)
    lane_top(m, 96, 320); arrow(m, 384); over(m, 384, 96)
    lane_top(m, 592, 960); hang(m, 768)
    tall(m, 1008); over(m, 1008, 48)
    lane_top(m, 1200, 1440); m.at('jianqian', 1312, 70)
    spike(m, 1504); over(m, 1504); m.top('caocong', 1712)
    return m


def map9():
    m = Map(9)
    lane_top(m, 96, 288); spike(m, 368); hang(m, 368); over(m, 368)
    strip(m, 704); over(m, 704, 128)
    dart(m, 1056, 205); over(m, 1056, 44)
    m.at('tili', 1216, 180); hang(m, 1360); lane_top(m, 1296, 1536)
    spike(m, 1600); over(m, 1600)
    return m


def map10():
    m = Map(10)
    tall(m, 304); over(m, 304, 48)
    hang_tall(m, 608); lane_top(m, 480, 800)
    fire(m, 880); over(m, 880, 48)
    m.at('xitie', 1024, 180); hang(m, 1120)
    spike(m, 1312); over(m, 1312)
    strip(m, 1568); over(m, 1568, 128)
    return m


def map11():
    m = Map(11, note='a run along the underside')
    lane_top(m, 96, 256); lane_under(m, 336, 1024)
    spike(m, 400); spike(m, 560); fire(m, 720); strip(m, 864)
    hang_strip(m, 1200); lane_top(m, 1104, 1408)
    arrow(m, 1440, 265); lane_top(m, 1440, 1600)
    spike(m, 1664); over(m, 1664)
    return m


def map12():
    m = Map(12)
    dart(m, 352, 300); spike(m, 384); lane_under(m, 320, 608)
    hang(m, 704); lane_top(m, 640, 848)
    m.at('tili', 880, 180)
    tall(m, 1008); over(m, 1008, 48)
    fire(m, 1264); hang(m, 1248); over(m, 1264, 48)
    ball(m, 1488); spike(m, 1664); over(m, 1664)
    return m


def map13():
    m = Map(13, note='weave between the two sides')
    m.at('xitie', 176, 180); m.coins(96, 1); m.coins(240, 1)
    strip(m, 320); lane_under(m, 272, 480)
    hang_strip(m, 608); lane_top(m, 560, 800)
    strip(m, 896); lane_under(m, 848, 1056)
    hang_strip(m, 1184); lane_top(m, 1136, 1440)
    m.at('fuhuo', 1344, 300)
    fire(m, 1504); over(m, 1504, 48)
    return m


def map14():
    m = Map(14, note='towers: double jump or go below')
    lane_top(m, 96, 320); tower(m, 400); over(m, 400, 48, double=True)
    hang(m, 752); lane_top(m, 640, 960)
    tower(m, 1088); lane_under(m, 1008, 1280)
    m.at('jianqian', 1232, 70)
    hang(m, 1408); lane_top(m, 1360, 1568)
    spike(m, 1632); over(m, 1632)
    return m


def map15():
    m = Map(15)
    arrow(m, 304); over(m, 304, 96)
    arrow(m, 512, 265); lane_top(m, 496, 640)
    arrow(m, 720); over(m, 720, 96)
    dart(m, 1008, 205); hang(m, 1008); over(m, 1008, 44)
    m.at('tili', 1200, 180)
    fire(m, 1312); over(m, 1312, 48)
    hang_tall(m, 1568); m.at('jiasu', 1600, 180)
    return m


def map16():
    m = Map(16)
    spike(m, 304); over(m, 304); ball(m, 480)
    strip(m, 704); over(m, 704, 128)
    hang(m, 912); tall(m, 1104); over(m, 1104, 48)
    fire(m, 1328); over(m, 1328, 48)
    hang_strip(m, 1520); lane_top(m, 1456, 1760); m.top('caocong', 1728)
    dart(m, 880, 360)
    return m


def map17():
    m = Map(17, note='gates')
    for x in (352, 656, 960):
        spike(m, x); hang(m, x); over(m, x)
    dart(m, 1248, 300); spike(m, 1264); lane_under(m, 1136, 1408)
    hang_strip(m, 1552); lane_top(m, 1472, 1760)
    ball(m, 528, 300); ball(m, 832, 300)
    return m


def map18():
    m = Map(18)
    for x in (304, 608, 912):
        spike(m, x); over(m, x)
    for x in (464, 768):
        hang(m, x)
    m.at('tili', 1072, 180)
    fire(m, 1168); ball(m, 1152, 300); lane_under(m, 1104, 1296)
    hang_strip(m, 1424); lane_top(m, 1376, 1552)
    tower(m, 1664); over(m, 1664, 48, double=True)
    arrow(m, 1232, 265)
    return m


def map19():
    m = Map(19, note='bolts and blades')
    arrow(m, 304); over(m, 304, 96)
    dart(m, 576, 300); lane_top(m, 512, 704)
    arrow(m, 800, 265); spike(m, 816); lane_under(m, 736, 960)
    dart(m, 1088, 205); over(m, 1088, 44)
    hang(m, 1312); arrow(m, 1424); over(m, 1424, 96)
    fire(m, 1680); over(m, 1680, 48)
    hang(m, 560)
    return m


def map20():
    m = Map(20)
    tall(m, 288); hang_tall(m, 288); over(m, 288, 48)
    spike(m, 528); ball(m, 512, 300); lane_under(m, 464, 656)
    hang_strip(m, 768); lane_top(m, 720, 896)
    fire(m, 944); over(m, 944, 48)
    m.at('fuhuo', 1184, 430)
    tower(m, 1184); lane_under(m, 1120, 1344)
    hang(m, 1440); spike(m, 1616); over(m, 1616)
    ball(m, 1424, 300)
    return m


def map21():
    m = Map(21)
    strip(m, 288); hang_strip(m, 288); over(m, 288, 128)
    arrow(m, 560); over(m, 560, 96)
    m.at('tili', 752, 180)
    spike(m, 816); spike(m, 960); fire(m, 1088); lane_under(m, 784, 1168)
    hang_tall(m, 1264); lane_top(m, 1216, 1376)
    dart(m, 1408, 205); over(m, 1408, 44)
    tower(m, 1664); over(m, 1664, 48, double=True)
    hang(m, 432)
    return m


def map22():
    m = Map(22)
    for x in (288, 608):
        tower(m, x); over(m, x, 48, double=True)
    hang(m, 448); m.at('jianqian', 784, 330)
    arrow(m, 832, 230); spike(m, 832); lane_under(m, 768, 976)
    hang_strip(m, 1088); lane_top(m, 1040, 1200)
    fire(m, 1264); hang(m, 1264); over(m, 1264, 48)
    dart(m, 1504, 300); strip(m, 1488); lane_under(m, 1440, 1664)
    fire(m, 1712 - 32); ball(m, 1120, 300)
    return m


def map23():
    m = Map(23, note='the busiest')
    spike(m, 272); hang(m, 272); over(m, 272)
    tower(m, 512); over(m, 512, 48, double=True)
    hang_tall(m, 704); ball(m, 768); lane_top(m, 640, 848)
    arrow(m, 912); over(m, 912, 96)
    spike(m, 1104); fire(m, 1232); dart(m, 1104, 300); lane_under(m, 1056, 1312)
    hang_strip(m, 1424); lane_top(m, 1376, 1520)
    tall(m, 1568); hang(m, 1568); over(m, 1568, 48)
    m.at('xitie', 1712, 180)
    hang(m, 416); dart(m, 1344, 330)
    return m


def all_maps():
    return [tutorial_first(), tutorial_second(), map2(), map3(), map4(), map5(), map6(), map7(),
            map8(), map9(), map10(), map11(), map12(), map13(), map14(), map15(), map16(),
            map17(), map18(), map19(), map20(), map21(), map22(), map23()]
