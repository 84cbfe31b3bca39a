// The barn page: pairs the phone, records entries and keeps those it could not send in the
// browser's storage until the PC answers. Each entry carries an id made here; the PC stores each
// id once, so sending again is always safe.
'use strict';

const store = {
  get token() { return localStorage.getItem('bovalo.token') || ''; },
  set token(value) { if (value) localStorage.setItem('bovalo.token', value); else localStorage.removeItem('bovalo.token'); },
  list(name) { try { return JSON.parse(localStorage.getItem('bovalo.' + name) || '[]'); } catch (e) { return []; } },
  save(name, list) { localStorage.setItem('bovalo.' + name, JSON.stringify(list)); },
};

let kind = 'geburt';
let kinds = null;
let pendingWarning = null;
let sending = false;

const $ = (id) => document.getElementById(id);

function newId() {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

function today() {
  const d = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());
}

async function api(method, path, body) {
  const headers = { 'Authorization': 'Bearer ' + store.token };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const response = await fetch(path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body), cache: 'no-store' });
  let data = {};
  try { data = await response.json(); } catch (e) { data = {}; }
  if (response.status === 401) { store.token = ''; show(); }
  return { status: response.status, data };
}

function fill(select, texts, first) {
  select.replaceChildren();
  texts.forEach((text, i) => {
    const option = document.createElement('option');
    option.value = String(first + i);
    option.textContent = text;
    select.appendChild(option);
  });
}

async function loadKinds() {
  try {
    const kindsReply = await api('GET', '/api/arten');
    if (kindsReply.status !== 200) return;
    kinds = kindsReply.data;
    localStorage.setItem('bovalo.arten', JSON.stringify(kinds));
  } catch (e) {
    try { kinds = JSON.parse(localStorage.getItem('bovalo.arten') || 'null'); } catch (e2) { kinds = null; }
  }
  if (!kinds) return;
  fill($('geschlecht'), kinds.geschlecht, 0);
  $('geschlecht').selectedIndex = -1;
  fill($('mehrling'), kinds.mehrling, 0);
  fill($('verlauf'), kinds.verlauf, 0);
  fill($('verbleib'), kinds.verbleib, 0);
  fill($('et'), kinds.et, 0);
  fill($('todesart'), kinds.todesart, 0);
  $('rasse').replaceChildren();
  kinds.rassen.forEach((name) => {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    $('rasse').appendChild(option);
  });
  $('nameFeld').classList.toggle('versteckt', !kinds.namen);
  const nav = $('arten');
  nav.replaceChildren();
  kinds.arten.filter((k) => k.erlaubt).forEach((k) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = k.name;
    button.dataset.art = k.art;
    button.addEventListener('click', () => choose(k.art, k.name));
    nav.appendChild(button);
  });
  const first = kinds.arten.find((k) => k.art === kind && k.erlaubt) || kinds.arten.find((k) => k.erlaubt);
  if (first) choose(first.art, first.name);
}

async function loadCows() {
  try {
    const reply = await api('GET', '/api/kuehe');
    if (reply.status !== 200) return;
    const list = $('kuehe');
    list.replaceChildren();
    reply.data.kuehe.forEach((cow) => {
      const option = document.createElement('option');
      option.value = cow.anzeige;
      list.appendChild(option);
    });
  } catch (e) { /* offline: the mother is typed */ }
}

function choose(name, caption) {
  kind = name;
  $('titel').textContent = caption;
  document.querySelectorAll('#arten button').forEach((b) => b.classList.toggle('aktiv', b.dataset.art === name));
  document.querySelectorAll('.nur-geburt').forEach((e) => e.classList.toggle('versteckt', name !== 'geburt'));
  document.querySelectorAll('.nur-tod').forEach((e) => e.classList.toggle('versteckt', name !== 'tod'));
  $('ohrmarkeLabel').textContent = name === 'geburt' ? 'Ohrmarke des Kalbes' : 'Ohrmarke';
}

async function checkTag(input, hint) {
  const text = input.value.trim();
  if (!text) { hint.textContent = ''; return; }
  try {
    const reply = await api('GET', '/api/ohrmarke?nummer=' + encodeURIComponent(text));
    if (reply.status !== 200) return;
    hint.textContent = reply.data.gueltig ? reply.data.anzeige : reply.data.fehler;
    hint.className = 'hinweis ' + (reply.data.gueltig ? 'ok' : 'fehler');
  } catch (e) { hint.textContent = 'Ohne Verbindung: wird beim Senden geprüft.'; hint.className = 'hinweis'; }
}

function entryOfForm() {
  const entry = { id: newId(), art: kind, ohrmarke: $('ohrmarke').value.trim(), datum: $('datum').value };
  if (kind === 'geburt') {
    entry.mutter = $('mutter').value.trim();
    entry.geschlecht = $('geschlecht').selectedIndex;
    entry.rasse = $('rasse').value;
    entry.mehrling = Number($('mehrling').value || 0);
    entry.verlauf = Number($('verlauf').value || 0);
    entry.verbleib = Number($('verbleib').value || 0);
    entry.et = Number($('et').value || 0);
    entry.name = $('name').value.trim();
  }
  if (kind === 'tod') entry.todesart = Number($('todesart').value || 0);
  return entry;
}

function describe(entry) {
  const names = { geburt: 'Geburt', tod: 'Verendung', zugang: 'Zugang', abgang: 'Abgang' };
  return names[entry.art] + ' ' + entry.ohrmarke + ' vom ' + entry.datum.split('-').reverse().join('.');
}

function render() {
  const waiting = store.list('wartend');
  const stored = store.list('gespeichert');
  const list = (ul, items) => {
    ul.replaceChildren();
    items.forEach((item) => {
      const li = document.createElement('li');
      li.textContent = describe(item) + (item.text ? ' – ' + item.text : '');
      ul.appendChild(li);
    });
  };
  list($('wartend'), waiting);
  list($('gespeichert'), stored.slice(-20).reverse());
}

function answer(text, cls, withForce) {
  $('antwort').hidden = false;
  $('antwortText').textContent = text;
  $('antwortText').className = cls;
  $('trotzdem').hidden = !withForce;
}

// Sends what waits, oldest first. An entry the PC refuses leaves the queue with its reason; one
// that could not be sent stays.
async function sendWaiting() {
  if (sending || !store.token) return;
  sending = true;
  try {
    let waiting = store.list('wartend');
    for (const entry of waiting.slice()) {
      let reply;
      try {
        reply = await api('POST', '/api/meldung', entry);
      } catch (e) {
        $('verbindung').textContent = 'Keine Verbindung – ' + waiting.length + ' Meldung(en) warten.';
        break;
      }
      if (reply.status === 503) { entry.text = reply.data.fehler; store.save('wartend', waiting); break; }
      waiting = waiting.filter((w) => w.id !== entry.id);
      if (reply.status === 200 || reply.status === 201) {
        const stored = store.list('gespeichert');
        stored.push({ ...entry, text: reply.status === 200 ? 'bereits gespeichert' : '' });
        store.save('gespeichert', stored.slice(-50));
        answer(describe(entry) + ' ist gespeichert.', 'ok', false);
      } else if (reply.status === 409) {
        pendingWarning = { ...entry, warnung: reply.data.warnung };
        answer(describe(entry) + ': ' + reply.data.warnung, 'warnung', true);
      } else if (reply.status !== 401) {
        answer(describe(entry) + ': ' + (reply.data.fehler || 'Fehler ' + reply.status), 'fehler', false);
      }
      store.save('wartend', waiting);
    }
    if (store.list('wartend').length === 0) $('verbindung').textContent = 'Verbunden.';
  } finally {
    sending = false;
    render();
  }
}

async function submit(event) {
  event.preventDefault();
  const entry = entryOfForm();
  const waiting = store.list('wartend');
  waiting.push(entry);
  store.save('wartend', waiting);
  answer('Wird übertragen …', 'hinweis', false);
  render();
  await sendWaiting();
  if (!store.list('wartend').some((w) => w.id === entry.id) && store.list('gespeichert').some((s) => s.id === entry.id)) {
    answer(describe(entry) + ' ist gespeichert.', 'ok', false);
    $('ohrmarke').value = '';
    $('ohrmarkeHinweis').textContent = '';
    $('name').value = '';
  } else if (store.list('wartend').some((w) => w.id === entry.id)) {
    answer(describe(entry) + ' wartet und wird gesendet, sobald die Verbindung steht.', 'hinweis', false);
  }
}

async function force() {
  if (!pendingWarning) return;
  // Each warning the user saw and accepted, by its text; a further one is asked again.
  const entry = { ...pendingWarning, trotzdem: [...(pendingWarning.trotzdem || []), pendingWarning.warnung] };
  delete entry.warnung;
  pendingWarning = null;
  const waiting = store.list('wartend');
  waiting.push(entry);
  store.save('wartend', waiting);
  $('trotzdem').hidden = true;
  await sendWaiting();
  if (store.list('gespeichert').some((s) => s.id === entry.id)) answer(describe(entry) + ' ist gespeichert.', 'ok', false);
}

async function pair() {
  $('koppelnMeldung').textContent = '';
  try {
    const response = await fetch('/api/koppeln', {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ code: $('code').value.trim(), geraet: $('geraet').value.trim() }),
    });
    const data = await response.json();
    if (response.status !== 200) { $('koppelnMeldung').textContent = data.fehler || 'Fehler ' + response.status; return; }
    store.token = data.token;
    show();
  } catch (e) {
    $('koppelnMeldung').textContent = 'Keine Verbindung zum PC.';
  }
}

function show() {
  const paired = Boolean(store.token);
  $('koppeln').hidden = paired;
  $('erfassung').hidden = !paired;
  if (paired) {
    loadKinds();
    loadCows();
    sendWaiting();
  }
  render();
}

document.addEventListener('DOMContentLoaded', () => {
  $('datum').value = today();
  $('koppelnKnopf').addEventListener('click', pair);
  $('formular').addEventListener('submit', submit);
  $('trotzdem').addEventListener('click', force);
  $('ohrmarke').addEventListener('input', () => checkTag($('ohrmarke'), $('ohrmarkeHinweis')));
  $('mutter').addEventListener('change', () => checkTag($('mutter'), $('mutterHinweis')));
  window.addEventListener('online', sendWaiting);
  setInterval(sendWaiting, 15000);
  show();
});
