// A table on the network, loaded by the page only when it hosts or joins
// one: finds the relay, makes the device's channel and starts the host or
// the guest.
import { Channel } from './channel.js';
import { GuestMemory, hostedTable, keepHostedTable } from './memory.js';
import { joinLink, newTable, tableOfFragment } from './link.js';
import { TableGuest } from './guest.js';
import { TableHost } from './host.js';
import { TablePanel } from './panel.js';
import { DeviceKey, importTableKey } from './seal.js';
import { Wire } from './wire.js';
import { RELAY, TableWords } from './words.js';

const RELAY_PORT = 8016;

// ?relay=ws://a,ws://b names the relay's servers; else the site's
// relay.json; else the page's own host name at the relay's port.
// Servers named in the address are tried in their order. An address
// relative to the page ("/relay") is the page's own server, over wss://
// when the page came over https://, so a web server that passes that path
// on to the relay needs no relay.json of its own.
async function relayServers() {
  const named = new URLSearchParams(location.search).get('relay');
  if (named) {
    const servers = named.split(',').filter((s) => /^wss?:\/\/[^\s/]+(\/[^\s]*)?$/.test(s));
    if (servers.length) return { servers, inOrder: true };
  }
  try {
    const response = await fetch(new URL('../relay.json', import.meta.url));
    if (response.ok) {
      const { servers } = await response.json();
      if (Array.isArray(servers) && servers.length && servers.every((s) => typeof s === 'string'))
        return { servers: servers.map(socketAddress), inOrder: false };
    }
  } catch (error) {
    // No relay.json, or one that is no list of addresses: the default below.
  }
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  return { servers: [scheme + location.hostname + ':' + RELAY_PORT], inOrder: false };
}

const SOCKET_SCHEME = { 'https:': 'wss:', 'http:': 'ws:' };

function socketAddress(server) {
  const url = new URL(server, location.href);
  url.protocol = SOCKET_SCHEME[url.protocol] || url.protocol;
  return url.href;
}

async function connect(panel, words, onStatus) {
  const { connectRelay } = await import('../relay.js');
  const { servers, inOrder } = await relayServers();
  panel.say(words.relayWord(RELAY.connecting));
  const relay = await connectRelay(servers, { noRandomize: inOrder, name: 'pawns-parade table' });
  relay.onStatus(onStatus);
  return relay;
}

// `page` is the page's console (console.js), `page.ownModule()` its own
// instance, which outlives the game's; the table that comes back
// takes keys (takesKey), hears of every yield of the game (afterYield,
// host only) and reports itself (report).
export async function startTable(role, page) {
  const panel = new TablePanel(role);
  const words = new TableWords(page.ownModule());
  try {
    return role === 'host' ? await startHost(page, panel, words) : await startGuest(page, panel, words);
  } catch (error) {
    panel.say('The table cannot start: ' + /** @type {Error} */ (error).message);
    throw error;
  }
}

async function startHost(page, panel, words) {
  const kept = hostedTable();
  const hostKey = (kept && await DeviceKey.restore(kept.hostKey)) || await DeviceKey.make();
  const table = kept && kept.table.id === newTable(hostKey.id).id ? kept.table : newTable(hostKey.id);
  keepHostedTable(table, await hostKey.kept());
  history.replaceState(null, '', location.pathname + location.search + '#host');
  let host = null;
  const relay = await connect(panel, words, (status) => {
    panel.say(words.relayWord(status === 'connected' ? RELAY.connected : RELAY.reconnecting));
    if (status === 'connected' && host) host.showSeats(true);
  });
  const channel = new Channel(relay, table, await importTableKey(table.key), hostKey, new Wire(page.ownModule()));
  host = new TableHost(page, channel, panel, words);
  host.start();
  panel.say('');
  await panel.showLink(joinLink(location.href, table));
  host.link = joinLink(location.href, table);
  return host;
}

async function startGuest(page, panel, words) {
  const table = tableOfFragment(location.hash);
  if (!table) throw new Error('the link is damaged: ask the host for it again');
  const memory = new GuestMemory(table);
  const deviceKey = (memory.deviceKey && await DeviceKey.restore(memory.deviceKey)) || await DeviceKey.make();
  memory.keepKey(await deviceKey.kept());
  let guest = null;
  const relay = await connect(panel, words, (status) => guest && guest.relayStatus(status));
  const channel = new Channel(relay, table, await importTableKey(table.key), deviceKey, new Wire(page.ownModule()));
  guest = new TableGuest(page, channel, panel, memory, words);
  guest.start();
  return guest;
}
