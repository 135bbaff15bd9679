// Seals the web build's folder as one version: writes a hash of every file
// of the site as its version into the page and the service worker, with the
// names and SHA-256 digests of the files the worker keeps (the page's at
// once, the table's when a table is first used), then a gzip and a brotli
// copy of each file that shrinks, for a static server that sends
// precompressed files. A folder sealed before is sealed again as new.
//   node seal_site.mjs SITE_FOLDER WORKER_TEMPLATE
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [site, template] = process.argv.slice(2);
const WORKER = 'service_worker.js';
const PAGE = 'index.html';
// Written beside the build by whoever hosts it (scripts/web writes its own):
// the host's to change at any time, so always asked of the network.
const HOST_SETTINGS = ['relay.json'];
// Needed only by a table, which needs the network anyway.
const isTableFile = (name) => name.startsWith('table/') || name === 'relay.js';
const COMPRESSED = ['.gz', '.br'];
// Already compressed: a second pass only adds bytes.
const STORED = ['.png'];
const VERSION_MARK = /(<meta name="pawns-version" content=")[^"]*(")/;

// Every file of the site, its folders' too, by its path from the site with
// "/" between folders, as the page asks for it.
function siteFiles() {
  return fs.readdirSync(site, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile() && !COMPRESSED.includes(path.extname(entry.name)))
    .map((entry) => path.relative(site, path.join(entry.parentPath ?? entry.path, entry.name)).split(path.sep).join('/'))
    .filter((name) => name !== WORKER && !HOST_SETTINGS.includes(name)).sort();
}

// The page's text with its version left out, as the build wrote it.
function unsealedPage() {
  const text = fs.readFileSync(path.join(site, PAGE), 'utf8');
  if (!VERSION_MARK.test(text)) throw new Error(`${PAGE} has no version mark`);
  return text.replace(VERSION_MARK, '$1@SITE_VERSION@$2');
}

function version(files, page) {
  const hash = crypto.createHash('sha256');
  for (const file of files) {
    hash.update(file + '\0');
    hash.update(file === PAGE ? page : fs.readFileSync(path.join(site, file)));
    hash.update('\0');
  }
  return hash.digest('hex').slice(0, 16);
}

function integrity(file) {
  return 'sha256-' + crypto.createHash('sha256').update(fs.readFileSync(path.join(site, file))).digest('base64');
}

function writeWorker(siteVersion, files) {
  const kept = files.filter((file) => !isTableFile(file));
  const table = files.filter(isTableFile);
  const digests = Object.fromEntries(files.map((file) => [file, integrity(file)]));
  const text = fs.readFileSync(template, 'utf8')
    .replace('@SITE_VERSION@', siteVersion)
    .replace("['@SITE_FILES@']", JSON.stringify(kept))
    .replace("['@TABLE_FILES@']", JSON.stringify(table))
    .replace("{ '@DIGESTS@': '' }", JSON.stringify(digests));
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
const page = unsealedPage();
const siteVersion = version(files, page);
fs.writeFileSync(path.join(site, PAGE), page.replace('@SITE_VERSION@', siteVersion));
writeWorker(siteVersion, files);
for (const file of [...files, WORKER]) compress(file);
