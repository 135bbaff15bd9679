// The page's connection to the relay of online tables (nats-server over
// WebSocket), bundled into the site as relay.js and imported only when a
// table is used. It carries opaque bytes on subjects under "pp."; sealing
// them is the table's concern.
//
// What it guarantees: messages of one sender on one subject arrive in the
// order sent, each at most once. While the connection is down the client
// reconnects by itself (to any server given, or learned from a cluster),
// subscribes again and then sends what was published meanwhile, up to
// QUEUED_LIMIT bytes (past that a long outage would only pile up stale
// messages: they are dropped, and counted on the console); nats-core itself
// throws away what waits when it reconnects, so the queue is kept here. A
// message already on its way when a server stopped, or sent to a subscriber
// that was between servers, is lost, so a table re-sends what must arrive
// until it is answered.
import { wsconnect } from '@nats-io/nats-core';

const SUBJECT_ROOT = 'pp.';
const QUEUED_LIMIT = 1 << 20;

// "connected" | "reconnecting" | "disconnected" for nats-core's status events.
const STATUS_OF_EVENT = {
  disconnect: 'reconnecting',
  reconnecting: 'reconnecting',
  reconnect: 'connected',
  close: 'disconnected',
};

function checkSubject(subject) {
  if (typeof subject !== 'string' || !subject.startsWith(SUBJECT_ROOT) || /[\s]/.test(subject))
    throw new TypeError(`relay subject ${JSON.stringify(subject)} is not one under "${SUBJECT_ROOT}"`);
}

function checkServers(servers) {
  if (!Array.isArray(servers) || servers.length === 0 ||
      !servers.every((s) => typeof s === 'string' && /^wss?:\/\//.test(s)))
    throw new TypeError('the relay needs a list of ws:// or wss:// addresses');
}

// Options: name (shown in the relay's connection list), noRandomize (try
// the servers in the order given instead of spreading pages over them),
// timeout (ms for the first connection, default 5000).
export async function connectRelay(servers, options = {}) {
  checkServers(servers);
  const connection = await wsconnect({
    servers,
    name: options.name,
    noRandomize: Boolean(options.noRandomize),
    timeout: options.timeout ?? 5000,
    maxReconnectAttempts: -1,
    reconnectTimeWait: 250,
    reconnectJitter: 250,
    pingInterval: 10000,
    maxPingOut: 2,
  }).catch((error) => {
    throw new Error(`no relay answered at ${servers.join(', ')} (${error.message})`, { cause: error });
  });
  return makeRelay(connection);
}

function makeRelay(connection) {
  const listeners = new Set();
  let status = 'connected';
  const away = { messages: [], bytes: 0, dropped: 0 };
  const setStatus = (next) => {
    if (next === status) return;
    status = next;
    if (status === 'connected') sendQueued(connection, away);
    if (status === 'disconnected') away.messages = [];
    for (const listener of listeners) report(() => listener(next));
  };
  watchStatus(connection, setStatus);
  connection.closed().then(() => setStatus('disconnected'));

  return {
    publish(subject, data) {
      checkSubject(subject);
      if (!(data instanceof Uint8Array)) throw new TypeError('a relay message is a Uint8Array');
      const limit = connection.info?.max_payload;
      if (limit && data.length > limit)
        throw new RangeError(`a message of ${data.length} bytes is over the relay's limit of ${limit}`);
      if (status === 'connected') connection.publish(subject, data);
      else if (status === 'reconnecting') queue(away, subject, data);
      else throw new Error('the relay connection is closed');
    },
    subscribe(subject, onMessage) {
      checkSubject(subject);
      const subscription = connection.subscribe(subject, {
        callback: (error, message) => {
          if (!error) report(() => onMessage(message.data, message.subject));
        },
      });
      return () => {
        if (!connection.isClosed()) subscription.unsubscribe();
      };
    },
    onStatus(callback) {
      listeners.add(callback);
      return () => listeners.delete(callback);
    },
    async close() {
      if (!connection.isClosed()) await connection.close();
      setStatus('disconnected');
    },
  };
}

// The copy keeps the bytes as they were when published.
function queue(away, subject, data) {
  if (away.bytes + data.length > QUEUED_LIMIT) {
    ++away.dropped;
    return;
  }
  away.bytes += data.length;
  away.messages.push({ subject, data: data.slice() });
}

function sendQueued(connection, away) {
  for (const { subject, data } of away.messages) connection.publish(subject, data);
  if (away.dropped) console.warn(`relay: ${away.dropped} messages dropped while away from the relay`);
  Object.assign(away, { messages: [], bytes: 0, dropped: 0 });
}

async function watchStatus(connection, setStatus) {
  for await (const event of connection.status()) {
    const next = STATUS_OF_EVENT[event.type];
    if (next) setStatus(next);
  }
}

// A failing callback of the table must not stop the relay's other callbacks.
function report(call) {
  try {
    call();
  } catch (error) {
    console.error('relay callback failed:', error);
  }
}
