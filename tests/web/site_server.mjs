// The tests and the figures serve the site as scripts/web does.
export { serveSite } from '../../scripts/web-server.mjs';
