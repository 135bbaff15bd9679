// The site's table/qr.js, which the build bundles from table/qr_entry.js.
export { qrModules } from '../../table/qr_entry.js';
