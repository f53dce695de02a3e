#!/usr/bin/env python3
"""Writes the bundled sample route (sample/SETOUCHI.nvd and its side files).

The route is fictional: a shipping line of our own on the Seto Inland Sea.
Ports and waypoints stand at their real latitudes and longitudes; chart
coordinates follow the projection line of sample/chart.def, so they match
the chart that tools/makechart draws. Files are Shift-JIS with carriage
returns, laid out as the program itself writes them.

Usage: tools/make_sample.py  (run from anywhere; writes into sample/)
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, '..', 'sample')
BASE = 'SETOUCHI'


def projection():
    with open(os.path.join(SAMPLE, 'chart.def'), encoding='utf-8') as f:
        for line in f:
            w = line.split()
            if w and w[0] == 'projection':
                west, north, east, south, width, height = map(float, w[1:7])
                return west, north, east, south, width, height
    raise SystemExit('chart.def has no projection line')


WEST, NORTH, EAST, SOUTH, WIDTH, HEIGHT = projection()


def twips(lon, lat):
    x = (lon - WEST) * WIDTH / (EAST - WEST) * 15
    y = (NORTH - lat) * HEIGHT / (NORTH - SOUTH) * 15
    return str(int(round(x))), str(int(round(y)))


# code, name, lon, lat, English name, remarks
PORTS = [
    ('P1', '神戸', 135.19, 34.68, 'Kobe',
     '神戸港ナベロ瀬戸内汽船ターミナル。\r\nJR三ノ宮駅から連絡バスで約15分。乗船手続きは出港の60分前から。'),
    ('P2', '高松', 134.05, 34.35, 'Takamatsu',
     '高松港サンポート桟橋。\r\nJR高松駅から徒歩5分。うみねこ号の発着港です。'),
    ('P3', '尾道', 133.20, 34.41, 'Onomichi',
     '尾道駅前桟橋。\r\nしまなみ航路の起点。駅の改札を出て正面です。'),
    ('P4', '今治', 133.00, 34.07, 'Imabari',
     '今治港みなと交流センター前。\r\n来島海峡の急流観光船もここから出ます。'),
    ('P5', '松山', 132.70, 33.86, 'Matsuyama',
     '松山観光港。\r\n道後温泉まで路面電車とバスで約40分。'),
    ('P6', '広島', 132.46, 34.35, 'Hiroshima',
     '広島港宇品旅客ターミナル。\r\n市内中心部から路面電車で約30分。うみねこ号の折り返し港です。'),
    ('P7', '別府', 131.51, 33.28, 'Beppu',
     '別府国際観光港。\r\nさざなみ銀河・しおかぜ銀河の西の発着港。温泉街まで車で10分。'),
]

LOCATIONS = [
    ('L1', '明石海峡', 135.00, 34.62, 'Akashi Strait', '大型船が一日千隻以上行き交う海の交差点。'),
    ('L2', '播磨灘', 134.50, 34.45, 'Harima-nada', '家島諸島を右手に見ながら西へ進みます。'),
    ('L3', '備讃瀬戸', 133.85, 34.40, 'Bisan Seto', '瀬戸大橋の下をくぐります。'),
    ('L4', '来島海峡', 132.98, 34.12, 'Kurushima Strait', '潮流が最大10ノットに達する難所。船は潮に合わせて航路を変えます。'),
    ('L5', '伊予灘', 132.20, 33.75, 'Iyo-nada', '夕日の名所。晴れた日は遠く九州の山並みが見えます。'),
    ('L6', '別府湾口', 131.80, 33.33, 'Mouth of Beppu Bay', '湾に入ると別府の湯けむりが見えてきます。'),
    ('L7', '燧灘', 133.35, 34.14, 'Hiuchi-nada', '穏やかな内海の中央部。'),
    ('L8', '安芸灘', 132.70, 34.10, 'Aki-nada', '大小の島々の間を縫って進みます。'),
    ('L9', '広島湾', 132.38, 34.24, 'Hiroshima Bay', 'かき筏が並ぶ湾内は速度を落として航行します。'),
    ('L10', '布刈瀬戸', 133.14, 34.24, 'Mekari Channel', '島と島の間の狭い水道。'),
]

SIGHTS = [
    ('G1', '明石海峡大橋', 'Akashi Kaikyo Bridge', 135.06, 34.60,
     '全長3911メートルの吊り橋。\r\n夜はライトアップされ、船の上からも見事に見えます。'),
    ('G2', 'しまなみ海道', 'Shimanami Kaido', 133.05, 34.20,
     '尾道と今治を島伝いに結ぶ道。\r\n来島海峡大橋は三連の吊り橋です。'),
    ('G3', '宮島', 'Miyajima', 132.32, 34.30,
     '海に浮かぶ大鳥居で知られる島。\r\n広島湾から鳥居を望むことができます。'),
]

# Route points: (point code, route code, A day, A time, B day, B time, C day, C time, remark)
# Every sailing covers its whole cycle, from 00:00 of its first day to 00:00
# of the day its next cycle begins, so that a ship always has a previous and
# a next point: the overnight ferries and the day ships run a two-day round
# trip ("MOD2_0" and "MOD2_1" in opposite phase), the shuttle one day
# ("DAILY"), the weekend cruise a week ("FRI").
OVERNIGHT = [
    # From 00:00 the ferry is on its way east from the last point of the list
    # (燧灘 at 00:00 of day 2), which the rules take one cycle earlier.
    ('L3', 'AP', '0', '02:10', '', '', '', '', '東行き'),
    ('L2', 'AP', '0', '04:00', '', '', '', '', ''),
    ('L1', 'AP', '0', '05:40', '', '', '', '', '明石海峡大橋通過'),
    ('P1', 'IAO', '0', '06:50', '0', '17:50', '0', '18:30', '神戸着・折り返し'),
    ('L1', 'AP', '0', '19:10', '', '', '', '', ''),
    ('L2', 'AP', '0', '20:20', '', '', '', '', ''),
    ('L3', 'AP', '0', '22:10', '', '', '', '', '瀬戸大橋通過'),
    ('L7', 'AP', '1', '00:20', '', '', '', '', ''),
    ('L4', 'AP', '1', '01:40', '', '', '', '', '来島海峡通過'),
    ('L5', 'AP', '1', '04:10', '', '', '', '', ''),
    ('L6', 'AP', '1', '05:50', '', '', '', '', ''),
    ('P7', 'IAO', '1', '06:50', '1', '17:50', '1', '18:30', '別府着・折り返し'),
    ('L6', 'AP', '1', '19:30', '', '', '', '', ''),
    ('L5', 'AP', '1', '21:10', '', '', '', '', ''),
    ('L4', 'AP', '1', '23:10', '', '', '', '', ''),
    ('L7', 'AP', '2', '00:00', '', '', '', '', '燧灘'),
]
DAYCRUISE = [
    ('P2', 'IAO', '0', '00:00', '0', '06:10', '0', '06:40', '高松出港'),
    ('L3', 'AP', '0', '07:50', '', '', '', '', ''),
    ('L7', 'AP', '0', '09:50', '', '', '', '', ''),
    ('L4', 'AP', '0', '11:40', '', '', '', '', ''),
    ('L8', 'AP', '0', '13:30', '', '', '', '', ''),
    ('L9', 'AP', '0', '16:50', '', '', '', '', ''),
    ('P6', 'IAO', '0', '18:40', '1', '06:10', '1', '06:40', '広島泊'),
    ('L9', 'AP', '1', '08:30', '', '', '', '', ''),
    ('L8', 'AP', '1', '11:50', '', '', '', '', ''),
    ('L4', 'AP', '1', '13:40', '', '', '', '', ''),
    ('L7', 'AP', '1', '15:30', '', '', '', '', ''),
    ('L3', 'AP', '1', '17:30', '', '', '', '', ''),
    ('P2', 'IO', '1', '18:40', '', '', '2', '00:00', '高松泊'),
]
SHUTTLE = [
    ('P3', 'IAO', '0', '00:00', '0', '07:40', '0', '08:00', '尾道始発'),
    ('L10', 'AP', '0', '09:00', '', '', '', '', ''),
    ('P4', 'IAO', '0', '10:00', '0', '10:15', '0', '10:30', ''),
    ('L10', 'AP', '0', '11:30', '', '', '', '', ''),
    ('P3', 'IAO', '0', '12:30', '0', '13:10', '0', '13:30', '昼の便'),
    ('L10', 'AP', '0', '14:30', '', '', '', '', ''),
    ('P4', 'IAO', '0', '15:30', '0', '15:45', '0', '16:00', ''),
    ('L10', 'AP', '0', '17:00', '', '', '', '', ''),
    ('P3', 'IO', '0', '18:00', '', '', '1', '00:00', '尾道終着'),
]
WEEKEND = [
    ('P1', 'IAO', '0', '00:00', '0', '15:30', '0', '17:00', '金曜夕方出港'),
    ('L1', 'AP', '0', '17:40', '', '', '', '', ''),
    ('L2', 'AP', '0', '19:00', '', '', '', '', ''),
    ('P2', 'IO', '0', '21:30', '', '', '0', '22:00', '高松寄港'),
    ('L3', 'AP', '0', '23:30', '', '', '', '', ''),
    ('L7', 'AP', '1', '02:00', '', '', '', '', ''),
    ('L4', 'AP', '1', '04:00', '', '', '', '', ''),
    ('L8', 'AP', '1', '06:30', '', '', '', '', ''),
    ('L9', 'AP', '1', '08:20', '', '', '', '', ''),
    ('P6', 'IO', '1', '09:00', '', '', '1', '17:00', '広島・宮島観光'),
    ('L9', 'AP', '1', '17:40', '', '', '', '', ''),
    ('L8', 'AP', '1', '19:30', '', '', '', '', ''),
    ('L5', 'AP', '1', '23:30', '', '', '', '', ''),
    ('L6', 'AP', '2', '02:30', '', '', '', '', ''),
    ('P7', 'IO', '2', '07:00', '', '', '2', '16:00', '別府温泉観光'),
    ('L6', 'AP', '2', '17:00', '', '', '', '', ''),
    ('L5', 'AP', '2', '20:00', '', '', '', '', ''),
    ('L4', 'AP', '3', '00:30', '', '', '', '', ''),
    ('L3', 'AP', '3', '05:00', '', '', '', '', ''),
    ('L2', 'AP', '3', '07:00', '', '', '', '', ''),
    ('L1', 'AP', '3', '08:20', '', '', '', '', ''),
    ('P1', 'IO', '3', '09:00', '', '', '7', '00:00', '月曜朝帰着'),
]

ROUTES = []  # the route point table
LISTS = {}
for name, points in [('overnight', OVERNIGHT), ('day', DAYCRUISE), ('shuttle', SHUTTLE),
                     ('weekend', WEEKEND)]:
    start = len(ROUTES) + 1
    ROUTES.extend(points)
    LISTS[name] = ''.join('%d_' % n for n in range(start, len(ROUTES) + 1))

# Seaways drawn on the chart: (from, to, style)
SEAWAYS = [
    ('P1', 'L1', '1'), ('L1', 'L2', '1'), ('L2', 'L3', '1'), ('L3', 'L7', '1'), ('L7', 'L4', '1'),
    ('L4', 'L5', '1'), ('L5', 'L6', '1'), ('L6', 'P7', '1'),
    ('P2', 'L3', '2'), ('L4', 'L8', '2'), ('L8', 'L9', '2'), ('L9', 'P6', '2'),
    ('P3', 'L10', '3'), ('L10', 'P4', '3'),
    ('L2', 'P2', '4'), ('L8', 'L5', '4'),
]

# code, name, English, tonnage, length, breadth, builder, year, picture, remarks, mode, list
SHIPS = [
    ('S1', 'さざなみ銀河', 'SAZANAMI GINGA', '9900', '153', '25.0', 'ナベロ重工 瀬戸田工場', '2018',
     'sazanami.bmp', '神戸と別府を結ぶ夜行フェリー。個室と大浴場を備えています。\r\n偶数日の夕方に神戸を出港します。',
     'MOD2_0', 'overnight'),
    ('S2', 'しおかぜ銀河', 'SHIOKAZE GINGA', '9900', '153', '25.0', 'ナベロ重工 瀬戸田工場', '2019',
     'shiokaze.bmp', 'さざなみ銀河の姉妹船。\r\n奇数日に神戸を出港します。', 'MOD2_1', 'overnight'),
    ('S3', 'うみねこ一号', 'UMINEKO No.1', '1600', '62', '12.0', '架空造船 多度津', '2012',
     'umineko1.bmp', '高松と広島を一日かけて結ぶ観光船。\r\n偶数日は高松発、奇数日は広島発。', 'MOD2_0', 'day'),
    ('S4', 'うみねこ二号', 'UMINEKO No.2', '1600', '62', '12.0', '架空造船 多度津', '2014',
     'umineko2.bmp', 'うみねこ一号と逆回りで運航します。', 'MOD2_1', 'day'),
    ('S5', 'しまじまⅢ', 'SHIMAJIMA III', '480', '38', '9.0', '因島小型船造船', '2008',
     'shimajima.bmp', '尾道と今治を毎日二往復する快速船。', 'DAILY', 'shuttle'),
    ('S6', 'ナベロ・セレナーデ', 'NAVELLO SERENADE', '26500', '180', '26.0', 'ナベロ重工 神戸', '2016',
     'serenade.bmp', '金曜の夕方に神戸を出て、広島・別府を巡り月曜の朝に戻る週末クルーズ。', 'FRI', 'weekend'),
]

YEARS = range(2026, 2031)

COMPANY = ('ナベロ瀬戸内汽船株式会社', 'Navello Setouchi Steamship Co. Ltd.',
           'ナベロ瀬戸内汽船は瀬戸内海の島々と港を結ぶ架空の船会社です。\r\n'
           '本社：神戸市（架空）\r\n'
           'このサンプル航路の船名・時刻表はすべて架空のものです。')

ROUTE_INFO = ('瀬戸内ナベロ航路\r\n'
              '神戸・別府間の夜行フェリー、高松・広島間の昼の観光船、尾道・今治間のしまなみ快速船、'
              '週末の瀬戸内周遊クルーズの四つの航路からなるサンプルです。\r\n'
              '夜も昼も、常に二隻以上の船が航海しています。')


def main():
    cr = '\r'
    lines = ['NAVELLO 航路設定用ファイル－Constructed by Ver.1.0',
             'LINED=瀬戸内ナベロ航路', 'LTDD=ナベロ瀬戸内汽船', 'DATTD=2026/12/20',
             'INFOBOADLOCATE=RIGHTDOWN', 'PL_Lang=JAPANESE', 'PL_Design=RUP', 'P_BkColor=WHT',
             'P_FrColor=BLK', 'P_YOKO=ON', 'SGL_Lang=JAPANESE', 'SGL_Design=LDN', 'SG_BkColor=CLR',
             'SG_FrColor=RED', 'SG_YOKO=ON', 'SeawayColor=BLU',
             'MAX_PORT=%d' % len(PORTS), 'MAX_LOCATE=%d' % len(LOCATIONS),
             'MAX_ROUTE=%d' % len(ROUTES), 'MAX_SEAWAY=%d' % len(SEAWAYS),
             'MAX_SIGHTSEEING=%d' % len(SIGHTS), 'MAX_SHIP=%d' % len(SHIPS),
             'MAX_SCHD=' + ''.join('%d,' % len(YEARS) for _ in SHIPS),
             'MAPPATH=setouchi.bmp']
    side = {}

    def rec(*fields):
        lines.append(''.join(f + ',' for f in fields))

    lines.append('<PORT>')
    for n, (code, name, lon, lat, en, remarks) in enumerate(PORTS, 1):
        rec('PO%d' % n, code, name, *twips(lon, lat), '%.2f' % lon, '%.2f' % lat, en)
        side['.p%d' % n] = remarks
    lines.append('<LOCATE>')
    for n, (code, name, lon, lat, en, remarks) in enumerate(LOCATIONS, 1):
        rec('LO%d' % n, code, name, *twips(lon, lat), '%.2f' % lon, '%.2f' % lat, en)
        side['.l%d' % n] = remarks
    lines.append('<ROUTE>')
    for n, r in enumerate(ROUTES, 1):
        rec('RO%d' % n, *r)
    lines.append('<SEAWAYS>')
    for n, (a, b, style) in enumerate(SEAWAYS, 1):
        rec('SW%d' % n, 'W%d' % n, a, b, style)
    lines.append('<INFORMATION OF LAND>')
    for n, (code, name, en, lon, lat, guide) in enumerate(SIGHTS, 1):
        rec('GH%d' % n, code, name, en, *twips(lon, lat), '%.2f' % lon, '%.2f' % lat)
        side['.g%d' % n] = guide
    lines.append('<INFORMATION OF CORPRATION>')
    rec('CPI1', COMPANY[0], COMPANY[1])
    side['.cpi'] = COMPANY[2]
    side['.swi'] = ROUTE_INFO
    lines.append('<SHIPS>')
    for n, s in enumerate(SHIPS, 1):
        rec('SH%d' % n, *s[:9])
        side['.s%d' % n] = s[9]
    for n, s in enumerate(SHIPS, 1):
        lines.append('<SCHEDULE-%d>' % n)
        for j, year in enumerate(YEARS, 1):
            yy = year % 100
            # Each year's entry runs to 00:00 of the next new year's day, where
            # the next entry takes over without a gap.
            rec('S%dD%d' % (n, j), '%02d/01/01' % yy, '00:00', '%02d/01/01' % ((year + 1) % 100), '00:00',
                s[10], LISTS[s[11]], '%d年ダイヤ' % year)

    def write(name, text):
        with open(os.path.join(SAMPLE, BASE + name), 'wb') as f:
            f.write(text.encode('cp932'))

    write('.nvd', cr.join(lines) + cr)
    for suffix, text in side.items():
        write(suffix, text)


if __name__ == '__main__':
    main()
