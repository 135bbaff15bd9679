// The devices' TCP connections to the relay and the bytes each carried, as
// the kernel counts them at the device's end (iproute2's ss): what a device
// sent and received on the wire, the NATS protocol's lines and, for a page,
// the WebSocket framing included.
import { execFileSync } from 'node:child_process';

// One entry per connection to one of the relay's `ports`: its local address,
// the process that holds it, and its bytes so far.
export function relayConnections(ports) {
  const filter = '( ' + ports.map((port) => `dport = :${port}`).join(' or ') + ' )';
  const text = execFileSync('ss', ['-tinpH', 'state', 'established', filter], { encoding: 'utf8' });
  const connections = [];
  for (const line of text.split('\n')) {
    if (!line.trim()) continue;
    if (!/^\s/.test(line)) {
      const [, , local] = line.trim().split(/\s+/);
      const pid = Number((/pid=(\d+)/.exec(line) || [])[1]);
      connections.push({ local, pid, sent: 0, received: 0 });
      continue;
    }
    const connection = connections[connections.length - 1];
    connection.sent = Number((/bytes_acked:(\d+)/.exec(line) || [, 0])[1]);
    connection.received = Number((/bytes_received:(\d+)/.exec(line) || [, 0])[1]);
  }
  return connections;
}

// What the connections alive at both looks carried between them, in all
// and for those of `pid`.
export function carriedBetween(before, after, pid = null) {
  const earlier = new Map(before.map((c) => [c.local, c]));
  const total = { sent: 0, received: 0 };
  for (const c of after) {
    const start = earlier.get(c.local);
    if (!start || (pid !== null && c.pid !== pid)) continue;
    total.sent += c.sent - start.sent;
    total.received += c.received - start.received;
  }
  return total;
}

export const relayPorts = (relay) => [...relay.urls, ...relay.natsUrls].map((url) => Number(new URL(url).port));
