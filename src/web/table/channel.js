// One device's line to the table over the relay: every message sealed and
// numbered on the way out, opened, checked and read on the way in, in the
// order they came; what fails is dropped and counted.
import { subjectOf } from './link.js';
import { decodeMessage, encodeMessage, SESSION_BYTES } from './messages.js';
import { Opener, Sealer } from './seal.js';

// Milliseconds on the machine's clock, comparable between its pages.
export function epochMs() {
  return performance.timeOrigin + performance.now();
}

export const NO_PEER = new Uint8Array(SESSION_BYTES);

export class Channel {
  constructor(relay, table, key, device) {
    this.relay = relay;
    this.table = table;
    this.device = device;  // 16 bytes
    this.sealer = new Sealer(key);
    this.opener = new Opener(key);
    this.outgoing = Promise.resolve();
    this.incoming = Promise.resolve();
    this.dropped = { malformed: 0, unauthentic: 0, replayed: 0, unseated: 0, stale: 0 };
    this.sent = { messages: 0, bytes: 0 };
    this.received = { messages: 0, bytes: 0 };
    this.log = null;  // [{ at_ms, stream, bytes }] when a benchmark records
  }

  get session() { return this.sealer.sessionHex; }

  send(stream, kind, body = {}, peer = NO_PEER) {
    this.outgoing = this.outgoing.then(async () => {
      const plaintext = await encodeMessage({ kind, device: this.device, peer, body });
      const subject = subjectOf(this.table, stream);
      const sealed = await this.sealer.seal(subject, plaintext);
      this.relay.publish(subject, sealed);
      this.sent.messages += 1;
      this.sent.bytes += sealed.length;
      if (this.log) this.log.push({ at_ms: epochMs(), stream: stream.split('.')[0], bytes: sealed.length });
    }).catch((error) => console.warn('pawns: a table message was not sent: ' + error));
    return this.outgoing;
  }

  // `read(message, session)` gets each message that passes every check.
  listen(stream, read) {
    const subject = subjectOf(this.table, stream);
    return this.relay.subscribe(subject, (data) => {
      this.incoming = this.incoming.then(() => this.receive(subject, data, read))
        .catch((error) => console.warn('pawns: a table message was not read: ' + error));
    });
  }

  async receive(subject, data, read) {
    this.received.messages += 1;
    this.received.bytes += data.length;
    const opened = await this.opener.open(subject, data);
    if (opened.dropped) {
      this.drop(opened.dropped);
      return;
    }
    const message = await decodeMessage(opened.plaintext);
    if (!message) {
      this.drop('malformed');
      return;
    }
    read(message, opened.session);
  }

  drop(reason) {
    this.dropped[reason] += 1;
  }
}
