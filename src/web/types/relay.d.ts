// The site's relay.js, which the build bundles from relay/relay.mjs.
export { connectRelay } from '../relay/relay.mjs';
