// The live page: its HTML, style and script, served from memory (no outside scripts, fonts or
// tiles, so it works offline), and the chart description it draws from.
#include "serve/core/kiosk.h"

#include "base/numeric.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace navello {
namespace {

const char kPage[] = R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>NAVELLO</title>
<link rel="stylesheet" href="/app.css">
<script src="/app.js" defer></script>
</head>
<body>
<main id="screen">
  <section id="sea">
    <div id="chart">
      <img id="chart-picture" src="/chart.png" alt="">
      <svg id="seaways"></svg>
      <div id="labels"></div>
      <div id="ships"></div>
    </div>
    <div id="clock"></div>
    <p id="chart-notice" hidden></p>
  </section>
  <aside id="board">
    <h1 id="route-name"></h1>
    <p id="operator"></p>
    <ol id="ship-list"></ol>
    <dl id="ship-board"></dl>
  </aside>
</main>
</body>
</html>
)";

const char kStyle[] = R"(html, body { margin: 0; height: 100%; background: #10263d; color: #f4efe4;
  font-family: "IPAPGothic", "IPAGothic", sans-serif; }
#screen { display: flex; height: 100%; overflow: hidden; }
#sea { flex: 1; position: relative; overflow: hidden; }
#chart { position: absolute; left: 0; top: 0; transform-origin: 0 0; }
#chart-picture { display: block; }
#seaways { position: absolute; left: 0; top: 0; overflow: visible; }
.label { position: absolute; font-size: 13px; white-space: nowrap; color: #1b1b1b;
  background: rgba(255,255,255,0.8); padding: 0 3px; transform: translate(6px, -50%); }
.sightseeing { color: #b01e1e; background: none; }
.ship { position: absolute; width: 18px; height: 8px; margin: -4px 0 0 -9px; cursor: pointer; }
.ship svg { display: block; }
.ship.chosen svg path { stroke: #ff2d2d; stroke-width: 1.6; }
#chart-notice { position: absolute; left: 1rem; right: 1rem; bottom: 1rem; margin: 0;
  padding: 0.6rem 1rem; background: rgba(16,38,61,0.9); white-space: pre-line; font-size: 15px; }
#clock { position: absolute; left: 0; top: 0; background: rgba(16,38,61,0.85); padding: 4px 12px;
  font-size: 18px; }
#board { width: 22rem; max-width: 40%; background: #3a2a18; padding: 1rem; overflow: auto;
  border-left: 6px solid #7a5a32; box-sizing: border-box; }
#board h1 { font-size: 1.4rem; margin: 0 0 0.2rem; }
#operator { margin: 0 0 1rem; text-align: right; }
#ship-list { padding-left: 1.4rem; }
#ship-list li { cursor: pointer; margin: 0.2rem 0; }
#ship-list li.chosen { color: #ffd27a; font-weight: bold; }
#ship-board dt { color: #ffd27a; margin-top: 0.4rem; }
#ship-board dd { margin: 0 0 0 1rem; }
body.kiosk, body.kiosk * { cursor: none !important; }
@media (max-width: 700px) {
  #screen { flex-direction: column; }
  #sea { flex: 0 0 auto; aspect-ratio: 8 / 5; }
  #board { width: 100%; max-width: none; border-left: none; border-top: 6px solid #7a5a32; }
}
)";

const char kScript[] = R"('use strict';
// The live page: the chart and its labels once, the ships and the board every second.
const kiosk = new URLSearchParams(location.search).get('kiosk') === '1';
const twips = 15;  // twips a chart pixel
let chart = null;
let chosen = 1;
let last = null;

function element(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

async function json(url) {
  const r = await fetch(url, { cache: 'no-cache' });
  if (!r.ok) throw new Error(url + ' ' + r.status);
  return r.json();
}

function fit() {
  if (!chart) return;
  const sea = document.getElementById('sea');
  const scale = Math.min(sea.clientWidth / chart.width, sea.clientHeight / chart.height);
  document.getElementById('chart').style.transform = 'scale(' + scale + ')';
}

function build() {
  document.title = chart.name + ' - NAVELLO';
  if (chart.notice) {
    const notice = document.getElementById('chart-notice');
    notice.textContent = chart.notice;
    notice.hidden = false;
  }
  document.getElementById('route-name').textContent = chart.name;
  document.getElementById('operator').textContent = chart.operator;
  const box = document.getElementById('chart');
  box.style.width = chart.width + 'px';
  box.style.height = chart.height + 'px';
  const svg = document.getElementById('seaways');
  svg.setAttribute('width', chart.width);
  svg.setAttribute('height', chart.height);
  const ns = 'http://www.w3.org/2000/svg';
  for (const w of chart.seaways) {
    const line = document.createElementNS(ns, 'line');
    line.setAttribute('x1', w.x1 / twips); line.setAttribute('y1', w.y1 / twips);
    line.setAttribute('x2', w.x2 / twips); line.setAttribute('y2', w.y2 / twips);
    line.setAttribute('stroke', chart.seawayColour);
    line.setAttribute('stroke-width', '2');
    if (w.style > 1) line.setAttribute('stroke-dasharray', w.style === 2 ? '8 4' : '2 3');
    svg.appendChild(line);
  }
  const labels = document.getElementById('labels');
  for (const p of chart.labels) {
    const l = element('div', { class: 'label ' + p.kind }, p.text);
    l.style.left = p.x / twips + 'px';
    l.style.top = p.y / twips + 'px';
    labels.appendChild(l);
  }
  const list = document.getElementById('ship-list');
  for (const s of chart.ships) {
    const li = element('li', { 'data-ship': s.ship }, s.name);
    li.addEventListener('click', () => { chosen = s.ship; show(); });
    list.appendChild(li);
  }
  if (kiosk) {
    document.body.classList.add('kiosk');
    if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
    setInterval(() => {
      chosen = chosen % chart.ships.length + 1;
      show();
    }, 8000);
  }
  fit();
}

function marker(ship) {
  const box = element('div', { class: 'ship', 'data-ship': ship });
  box.innerHTML = '<svg width="18" height="8" viewBox="0 0 18 8">' +
    '<path d="M0.5 1 L13 1 L17.5 4 L13 7 L0.5 7 Z" fill="#f6d23a" stroke="#1b1b1b"/></svg>';
  box.addEventListener('click', () => { chosen = ship; show(); });
  document.getElementById('ships').appendChild(box);
  return box;
}

function show() {
  if (!last) return;
  document.getElementById('clock').textContent = last.at.replace('T', ' ').slice(0, 19);
  for (const s of last.ships) {
    const box = document.querySelector('.ship[data-ship="' + s.ship + '"]') || marker(s.ship);
    const placed = s.ShipX !== null && s.ShipY !== null;
    box.hidden = !placed;
    box.classList.toggle('chosen', s.ship === chosen);
    if (!placed) continue;
    const x = s.ShipX / twips, y = s.ShipY / twips;
    box.dataset.x = x.toFixed(2);
    box.dataset.y = y.toFixed(2);
    box.style.left = x + 'px';
    box.style.top = y + 'px';
    box.style.transform = 'rotate(' + ((s.bearing === null ? 90 : s.bearing) - 90) + 'deg)';
  }
  for (const li of document.querySelectorAll('#ship-list li')) {
    li.classList.toggle('chosen', Number(li.dataset.ship) === chosen);
  }
  const s = last.ships.find(x => x.ship === chosen);
  const info = chart.ships.find(x => x.ship === chosen);
  const board = document.getElementById('ship-board');
  board.textContent = '';
  if (!s || !info) return;
  const rows = [
    ['船名', info.name + (info.englishName ? '（' + info.englishName + '）' : '')],
    ['現在位置', s.position || '—'],
    ['航行状況', s.course || '—'],
    ['前／次港', s.ports || '—'],
    ['総屯数', info.grossTonnage ? info.grossTonnage + ' t' : '—'],
    ['全長／幅', info.length ? info.length + ' m / ' + info.breadth + ' m' : '—'],
    ['建造所', info.builder || '—'],
  ];
  for (const [k, v] of rows) {
    board.appendChild(element('dt', {}, k));
    board.appendChild(element('dd', {}, v));
  }
}

async function tick() {
  try {
    last = await json('/positions.json');
    show();
  } catch (e) {
    document.getElementById('clock').textContent = '—';
  }
}

window.addEventListener('resize', fit);
(async () => {
  chart = await json('/chart.json');
  build();
  await tick();
  setInterval(tick, 1000);
})();
)";

}  // namespace

QByteArray kioskPage() {
    return kPage;
}
QByteArray kioskStyle() {
    return kStyle;
}
QByteArray kioskScript() {
    return kScript;
}

QByteArray chartDescription(const RouteData& d, const QSize& chartPixels, const QString& notice) {
    QJsonArray labels;
    const auto label = [&labels](const char* kind, const ChartPoint& p, const QString& text) {
        const auto x = toWholeNumber(p.x);
        const auto y = toWholeNumber(p.y);
        if (x && y) {
            labels.append(QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(kind)},
                                      {QStringLiteral("text"), text},
                                      {QStringLiteral("x"), double(*x)},
                                      {QStringLiteral("y"), double(*y)}});
        }
    };
    const bool japanesePorts = d.PL_Lang != QLatin1String("ENGLISH");
    for (int i = 1; i <= d.MAX_PORT; ++i) {
        label("port", d.port[i], japanesePorts ? d.port[i].name : d.port[i].englishName);
    }
    const bool japaneseSights = d.SGL_Lang != QLatin1String("ENGLISH");
    for (int i = 1; i <= d.MAX_SIGHTSEEING; ++i) {
        const SightseeingPoint& g = d.sightseeingPoint[i];
        ChartPoint at;
        at.x = g.x;
        at.y = g.y;
        label("sightseeing", at, japaneseSights ? g.name : g.englishName);
    }
    QJsonArray seaways;
    for (int i = 1; i <= d.MAX_SEAWAY; ++i) {
        const Seaway& w = d.seaway[i];
        const ChartPoint* a = findChartPoint(d, w.fromCode);
        const ChartPoint* b = findChartPoint(d, w.toCode);
        if (!a || !b || !toWholeNumber(a->x) || !toWholeNumber(a->y) || !toWholeNumber(b->x) ||
            !toWholeNumber(b->y)) {
            continue;
        }
        const auto style = toWholeNumber(w.lineStyle);
        if (style && *style == 0) {
            continue;  // transparent
        }
        seaways.append(QJsonObject{{QStringLiteral("x1"), double(*toWholeNumber(a->x))},
                                   {QStringLiteral("y1"), double(*toWholeNumber(a->y))},
                                   {QStringLiteral("x2"), double(*toWholeNumber(b->x))},
                                   {QStringLiteral("y2"), double(*toWholeNumber(b->y))},
                                   {QStringLiteral("style"), style ? double(*style) : 1.0}});
    }
    QJsonArray ships;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        const Ship& s = d.ship[i];
        ships.append(QJsonObject{{QStringLiteral("ship"), i},
                                 {QStringLiteral("code"), s.code},
                                 {QStringLiteral("name"), s.name},
                                 {QStringLiteral("englishName"), s.englishName},
                                 {QStringLiteral("grossTonnage"), s.grossTonnage},
                                 {QStringLiteral("length"), s.length},
                                 {QStringLiteral("breadth"), s.breadth},
                                 {QStringLiteral("builder"), s.builder}});
    }
    const QString colours[][2] = {{QStringLiteral("BLU"), QStringLiteral("#1f3fd0")},
                                  {QStringLiteral("RED"), QStringLiteral("#c81e1e")},
                                  {QStringLiteral("BLK"), QStringLiteral("#1b1b1b")},
                                  {QStringLiteral("WHT"), QStringLiteral("#ffffff")}};
    QString colour = QStringLiteral("#1f3fd0");
    for (const auto& c : colours) {
        if (d.SeawayColor == c[0]) {
            colour = c[1];
        }
    }
    QJsonObject description{{QStringLiteral("name"), d.LINED},
                            {QStringLiteral("operator"), d.LTDD},
                            {QStringLiteral("width"), chartPixels.width()},
                            {QStringLiteral("height"), chartPixels.height()},
                            {QStringLiteral("seawayColour"), colour},
                            {QStringLiteral("labels"), labels},
                            {QStringLiteral("seaways"), seaways},
                            {QStringLiteral("ships"), ships}};
    if (!notice.isEmpty()) {
        description.insert(QStringLiteral("notice"), notice);
    }
    return QJsonDocument(description).toJson(QJsonDocument::Compact);
}

}  // namespace navello
