// The words a device at a table shows, and a guest's lasting word, as the
// module has them (src/table/words.h, through src/web/web_table_words.cpp).
export const RELAY = { connecting: 0, connected: 1, reconnecting: 2 };

export class TableWords {
  // `m`: the page's own instance of the module.
  constructor(m) {
    this.m = m;
    const words = JSON.parse(m.UTF8ToString(m._pp_web_table_words()));
    /** @type {string} */
    this.keyDropped = words.keyDropped;
    /** @type {Record<string, string>} */
    this.notices = words.notices;
  }

  // What the host's notice of `code` shows; '' for none.
  notice(code) {
    return this.notices[code] || '';
  }

  // A device's word of its relay (RELAY), all that a host shows; '' while
  // connected.
  relayWord(relay) {
    return this.m.UTF8ToString(this.m._pp_web_table_relay_word(relay));
  }

  // A guest's lasting word, its relay's first; '' while all is well.
  // `hostSilentMs`: since the host last spoke or the relay came back,
  // whichever is later.
  guestWord(relay, joined, hostAway, hostSilentMs) {
    return this.m.UTF8ToString(this.m._pp_web_table_guest_word(relay, joined ? 1 : 0, hostAway ? 1 : 0, hostSilentMs));
  }
}
