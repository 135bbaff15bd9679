// The table's link: its id and its key travel in the address's fragment
// (after '#'), which a browser never sends to a server.
const ID_BYTES = 16;
const KEY_BYTES = 32;
const ID_PATTERN = /^[A-Za-z0-9_-]{22}$/;
const KEY_PATTERN = /^[A-Za-z0-9_-]{43}$/;

export function base64url(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(plain, (c) => c.charCodeAt(0));
}

// A new table of the host whose device id is `hostId`: the table's id is
// the host's, so a guest knows the host's key by its hash.
export function newTable(hostId) {
  if (hostId.length !== ID_BYTES) throw new Error('a table id is ' + ID_BYTES + ' bytes');
  return { id: base64url(hostId), key: base64url(crypto.getRandomValues(new Uint8Array(KEY_BYTES))) };
}

// The table of a text "ID.KEY", or null when it is none.
export function parseTable(text) {
  const [id, key, more] = String(text).split('.');
  if (more !== undefined || !ID_PATTERN.test(id || '') || !KEY_PATTERN.test(key || '')) return null;
  return { id, key };
}

// '#table=ID.KEY' is a guest's address; '#host' asks for a new table.
export function tableOfFragment(hash) {
  const match = /^#table=(.*)$/.exec(hash);
  return match ? parseTable(match[1]) : null;
}

// The address guests open: this page, the relay it was told to use, the
// table in the fragment.
export function joinLink(address, table) {
  const url = new URL(address);
  const relay = url.searchParams.get('relay');
  url.search = relay ? '?relay=' + encodeURIComponent(relay) : '';
  url.hash = 'table=' + table.id + '.' + table.key;
  return url.href;
}

// The relay's subject of one of the table's streams.
export function subjectOf(table, stream) {
  return 'pp.t.' + table.id + '.' + stream;
}
