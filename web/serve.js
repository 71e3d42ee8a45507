// Serves the browser build on 127.0.0.1 as a static host should (scripts/web --serve; the
// browser test starts it too):
//   node web/serve.js DIR [PORT]     PORT 0 picks a free one; the address is printed on stdout.
// - compressed for the browser that asks: brotli, else gzip (each file compressed once, kept in
//   memory while its size and time stay the same); pictures and sounds that are compressed
//   already go as they are;
// - an ETag on every answer (the SHA-256 of the file's bytes), and 304 for a browser that has
//   them already;
// - content-hashed names (name.<16 hex digits>.ext) are kept by browsers for a year without
//   asking again; every other file (the page) is asked after each time.
// No cross-origin isolation headers: the game needs none, and a host that cannot send them
// serves it the same.
// require('./serve.js') gives createHandler(dir) and the server for other tests to wrap.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const crypto = require('crypto');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.wasm': 'application/wasm', '.pack': 'application/octet-stream',
  '.png': 'image/png', '.ico': 'image/x-icon', '.ogg': 'audio/ogg', '.txt': 'text/plain; charset=utf-8',
};
const ALREADY_COMPRESSED = new Set(['.png', '.ogg', '.ico', '.gz', '.br']);
const HASHED = /\.[0-9a-f]{16}\.[a-z0-9]+$/;

// Which encoding to send for an Accept-Encoding header: "br", "gzip" or null.
function chooseEncoding(accept) {
  const offered = new Map();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    offered.set(name, q ? Number(q[1]) : 1);
  }
  const ok = (name) => (offered.has(name) ? offered.get(name) > 0 : offered.has('*') && offered.get('*') > 0);
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return null;
}

function createHandler(dir) {
  const root = path.resolve(dir);
  const cache = new Map();  // file -> { key, body, etag, br, gzip }

  function load(file, st) {
    const key = `${st.size}:${st.mtimeMs}`;
    let entry = cache.get(file);
    if (!entry || entry.key !== key) {
      const body = fs.readFileSync(file);
      entry = { key, body, etag: `"${crypto.createHash('sha256').update(body).digest('hex').slice(0, 32)}"` };
      cache.set(file, entry);
    }
    return entry;
  }
  function encoded(entry, encoding) {
    if (!entry[encoding]) {
      entry[encoding] = encoding === 'br'
        ? zlib.brotliCompressSync(entry.body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9,
          [zlib.constants.BROTLI_PARAM_SIZE_HINT]: entry.body.length } })
        : zlib.gzipSync(entry.body, { level: 9 });
    }
    return entry[encoding];
  }

  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      res.writeHead(400).end('bad request');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      let entry;
      try {
        entry = load(file, st);
      } catch (e) {
        res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot read the file');
        return;
      }
      const ext = path.extname(file);
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: entry.etag,
        Vary: 'Accept-Encoding',
      };
      const match = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
      if (match.includes(entry.etag) || match.includes('*')) {
        res.writeHead(304, headers).end();
        return;
      }
      const encoding = ALREADY_COMPRESSED.has(ext) ? null : chooseEncoding(req.headers['accept-encoding']);
      const body = encoding ? encoded(entry, encoding) : entry.body;
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  };
}

module.exports = { createHandler, chooseEncoding };

if (require.main === module) {
  const dir = process.argv[2] || '.';
  const port = Number(process.argv[3] || 8765);
  const server = http.createServer(createHandler(dir));
  server.listen(port, '127.0.0.1', () => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
  });
}
