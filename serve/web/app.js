'use strict';
// The live page: the chart and its labels once, the ships and the board every second, from
// the public form of the ships (/api/ships.json, described by /api/ships.schema.json).
const kiosk = new URLSearchParams(location.search).get('kiosk') === '1';
const twips = 15;  // twips a chart pixel
let chart = null;
let chosen = null;  // the code of the ship on the board
let last = null;
const markers = new Map();  // code: the ship's marker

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
  if (chart.ships.length > 0) chosen = chart.ships[0].code;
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
    const li = element('li', { 'data-ship': s.code }, s.name);
    li.addEventListener('click', () => { chosen = s.code; show(); });
    list.appendChild(li);
  }
  if (kiosk) {
    document.body.classList.add('kiosk');
    if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
    setInterval(() => {
      if (chart.ships.length === 0) return;
      const i = chart.ships.findIndex(x => x.code === chosen);
      chosen = chart.ships[(i + 1) % chart.ships.length].code;
      show();
    }, 8000);
  }
  fit();
}

function marker(ship) {
  const box = element('div', { class: 'ship', 'data-ship': ship });
  markers.set(ship, box);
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
    const box = markers.get(s.code) || marker(s.code);
    box.hidden = s.chart === null;
    box.classList.toggle('chosen', s.code === chosen);
    if (s.chart === null) continue;
    const x = s.chart.x, y = s.chart.y;
    box.dataset.x = x.toFixed(2);
    box.dataset.y = y.toFixed(2);
    box.style.left = x + 'px';
    box.style.top = y + 'px';
    box.style.transform = 'rotate(' + ((s.bearing === null ? 90 : s.bearing) - 90) + 'deg)';
  }
  for (const li of document.querySelectorAll('#ship-list li')) {
    li.classList.toggle('chosen', li.dataset.ship === chosen);
  }
  const s = last.ships.find(x => x.code === chosen);
  const info = chart.ships.find(x => x.code === chosen);
  const board = document.getElementById('ship-board');
  board.textContent = '';
  if (!s || !info) return;
  const rows = [
    ['船名', info.name + (info.englishName ? '（' + info.englishName + '）' : '')],
    ['現在位置', s.board.position || '—'],
    ['航行状況', s.board.course || '—'],
    ['前／次港', s.board.ports || '—'],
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
    last = await json('/api/ships.json');
    show();
  } catch {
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
