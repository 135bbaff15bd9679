// Seals the web build's folder as one version: writes the service worker
// with a hash of every file of the site as its version and their names as
// what it keeps, then a gzip and a brotli copy of each file that shrinks,
// for a static server that sends precompressed files.
//   node seal_site.mjs SITE_FOLDER WORKER_TEMPLATE
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [site, template] = process.argv.slice(2);
const WORKER = 'service_worker.js';
// Written beside the build by whoever hosts it (scripts/web writes its own):
// the host's to change at any time, so always asked of the network.
const HOST_SETTINGS = ['relay.json'];
const COMPRESSED = ['.gz', '.br'];
// Already compressed: a second pass only adds bytes.
const STORED = ['.png'];

// Every file of the site, its folders' too, by its path from the site with
// "/" between folders, as the page asks for it.
function siteFiles() {
  return fs.readdirSync(site, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile() && !COMPRESSED.includes(path.extname(entry.name)))
    .map((entry) => path.relative(site, path.join(entry.parentPath ?? entry.path, entry.name)).split(path.sep).join('/'))
    .filter((name) => name !== WORKER && !HOST_SETTINGS.includes(name)).sort();
}

function version(files) {
  const hash = crypto.createHash('sha256');
  for (const file of files) {
    hash.update(file + '\0');
    hash.update(fs.readFileSync(path.join(site, file)));
    hash.update('\0');
  }
  return hash.digest('hex').slice(0, 16);
}

function writeWorker(files) {
  const text = fs.readFileSync(template, 'utf8')
    .replace('@SITE_VERSION@', version(files))
    .replace("['@SITE_FILES@']", JSON.stringify(files));
  fs.writeFileSync(path.join(site, WORKER), text);
}

function compress(file) {
  const at = path.join(site, file);
  const bytes = fs.readFileSync(at);
  const copies = {
    '.gz': zlib.gzipSync(bytes, { level: 9 }),
    '.br': zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }),
  };
  for (const [suffix, copy] of Object.entries(copies)) {
    if (STORED.includes(path.extname(file)) || copy.length >= bytes.length) fs.rmSync(at + suffix, { force: true });
    else fs.writeFileSync(at + suffix, copy);
  }
}

const files = siteFiles();
writeWorker(files);
for (const file of [...files, WORKER]) compress(file);
