// Makes the shipped browser folder from the program emcc built and the game's Assets/ (run by the
// build, cmake/Web.cmake):
//   node web/pack.js --program DIR --assets DIR --page DIR --out DIR --cache DIR
//
// - The art is made smaller for the web, each result kept in the cache folder under the hash of
//   its input and recipe: sprites are quantised (pngquant; a picture it cannot keep within its
//   quality stays as it is), the fonts keep only the characters the game's texts and the
//   languages it offers use (pyftsubset), sound effects become Ogg Vorbis (oggenc). Level
//   pictures are data and stay byte for byte.
// - The files go into packages: "core" (everything the first frames need: chapter 1 and its
//   music, the texts, fonts, sounds, levels), one per later chapter (its backgrounds, tiles and
//   page art), one per later track of music and one for the high-contrast tiles, which the game
//   fetches when it first wants one of their files.
// - Every shipped file but the page gets a content-hashed name (name.<hash>.ext), so a host can
//   let browsers keep it for ever; the page (index.html, never cached without asking) holds the
//   manifest: each file's name, size and SHA-256, each package's table of contents.
// - The page's style, script and icon are put inline: the first visit fetches the page, the
//   program's two files and the core package, nothing else.
// The output folder is replaced whole (made beside it, then renamed), so a server reading it
// never sees half of it.
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) usage(`bad argument ${argv[i]}`);
    args[argv[i].slice(2)] = argv[i + 1];
  }
  for (const k of ['program', 'assets', 'page', 'out', 'cache']) if (!args[k]) usage(`--${k} is missing`);
  return args;
}
function usage(why) {
  console.error(`pack: ${why}\nusage: node web/pack.js --program DIR --assets DIR --page DIR --out DIR --cache DIR`);
  process.exit(2);
}
function fail(why) {
  console.error(`pack: ${why}`);
  process.exit(1);
}

const sha256 = (buf) => crypto.createHash('sha256').update(buf).digest('hex');

function walk(dir, base = dir, out = []) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p, base, out);
    else if (e.isFile()) out.push(path.relative(base, p).split(path.sep).join('/'));
  }
  return out;
}

// Which package a file of Assets/ goes into.
function packageOf(rel) {
  let m;
  if ((m = /^_Kestrune\/Sprites\/(?:Backgrounds|Chapters)\/Chapter(\d+)/.exec(rel))) return chapter(m[1]);
  if ((m = /^_Kestrune\/Sprites\/Tile\/(\d+)\./.exec(rel))) return chapter(m[1]);
  if ((m = /^Sounds\/Music\/chapter(\d+)-/.exec(rel))) return Number(m[1]) <= 1 ? 'core' : `music${Number(m[1])}`;
  if (/^_Kestrune\/Sprites\/Tile\/HighContrast\//.test(rel)) return 'tiles-high-contrast';
  return 'core';
}
const chapter = (n) => (Number(n) <= 1 ? 'core' : `chapter${Number(n)}`);

// The characters the fonts keep: printable ASCII and Latin-1, Latin Extended-A, Cyrillic, the
// usual punctuation and symbols, and whatever else the game's texts hold.
const FONT_RANGES = 'U+0020-007E,U+00A0-017F,U+0400-045F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193';
function textCharacters(assets, files) {
  const chars = new Set();
  for (const rel of files) {
    if (!/\.(csv|json|txt|asset)$/.test(rel) || rel.startsWith('_Kestrune/Levels/')) continue;
    for (const c of fs.readFileSync(path.join(assets, rel), 'utf8')) if (c.codePointAt(0) > 0x7e) chars.add(c);
  }
  return [...chars].sort().map((c) => 'U+' + c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')).join(',');
}

function tool(name, args) {
  try {
    // One thread: pngquant's OpenMP threads spin while they wait, 30 times the CPU for nothing.
    execFileSync(name, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, OMP_NUM_THREADS: '1' } });
    return 0;
  } catch (e) {
    if (e.code === 'ENOENT') fail(`${name} is not installed (scripts/web installs it)`);
    return e.status === null ? -1 : e.status;
  }
}

// One transformed file, from the cache when the same input went through the same recipe.
function transformed(cache, recipe, input, make) {
  const key = sha256(Buffer.concat([Buffer.from(recipe + '\0'), input]));
  const file = path.join(cache, key);
  if (fs.existsSync(file)) return fs.readFileSync(file);
  const work = fs.mkdtempSync(path.join(cache, 'work-'));
  try {
    const out = make(work);
    const tmp = path.join(work, 'result');
    fs.writeFileSync(tmp, out);
    fs.renameSync(tmp, file);  // whole or not at all: two builds may share the cache
    return out;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function webFile(args, rel, fontChars) {
  const src = path.join(args.assets, rel);
  const input = fs.readFileSync(src);
  if (/^_Kestrune\/Sprites\/.*\.png$/.test(rel)) {
    return [rel, transformed(args.cache, 'pngquant 65-95 s4', input, (work) => {
      const out = path.join(work, 'q.png');
      const code = tool('pngquant', ['--quality=65-95', '--speed', '4', '--strip', '--skip-if-larger', '-o', out, '--', src]);
      // 98: larger than the original; 99: not within the quality asked for. Either keeps it.
      if (code === 98 || code === 99) return input;
      if (code !== 0) fail(`pngquant failed on ${rel} (status ${code})`);
      return fs.readFileSync(out);
    })];
  }
  if (/^Fonts\/.*\.ttf$/.test(rel)) {
    const unicodes = `${FONT_RANGES}${fontChars ? ',' + fontChars : ''}`;
    return [rel, transformed(args.cache, `pyftsubset ${unicodes}`, input, (work) => {
      const out = path.join(work, 'font.ttf');
      const code = tool('pyftsubset', [src, `--unicodes=${unicodes}`, '--layout-features=*', `--output-file=${out}`]);
      if (code !== 0) fail(`pyftsubset failed on ${rel} (status ${code})`);
      return fs.readFileSync(out);
    })];
  }
  if (/^Sounds\/[^/]+\.wav$/.test(rel)) {
    const out = rel.replace(/\.wav$/, '.ogg');
    return [out, transformed(args.cache, 'oggenc q3', input, (work) => {
      const ogg = path.join(work, 'sound.ogg');
      const code = tool('oggenc', ['-Q', '-q', '3', '-o', ogg, src]);
      if (code !== 0) fail(`oggenc failed on ${rel} (status ${code})`);
      return fs.readFileSync(ogg);
    })];
  }
  return [rel, input];
}

function pngSize(buf) {
  if (buf.length < 24 || buf.toString('latin1', 12, 16) !== 'IHDR') return [0, 0];
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}

function hashedName(base, ext, buf) {
  return `${base}.${sha256(buf).slice(0, 16)}${ext}`;
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  fs.mkdirSync(args.cache, { recursive: true });
  const outDir = path.resolve(args.out);
  const stage = `${outDir}.new`;
  fs.rmSync(stage, { recursive: true, force: true });
  fs.mkdirSync(stage, { recursive: true });
  const emit = (name, buf) => fs.writeFileSync(path.join(stage, name), buf);

  const files = walk(args.assets).filter((rel) => !/(^|\/)\.|\.md$/.test(rel));
  const fontChars = textCharacters(args.assets, files);
  const groups = new Map();
  for (const rel of files) {
    const [name, buf] = webFile(args, rel, fontChars);
    const pkg = packageOf(rel);
    if (!groups.has(pkg)) groups.set(pkg, []);
    groups.get(pkg).push([`Assets/${name}`, buf]);
  }

  const manifest = { program: {}, packages: [] };
  for (const [pkg, entries] of [...groups].sort((a, b) => (a[0] === 'core' ? -1 : b[0] === 'core' ? 1 : a[0] < b[0] ? -1 : 1))) {
    let offset = 0;
    const toc = [];
    for (const [name, buf] of entries) {
      const [w, h] = name.endsWith('.png') ? pngSize(buf) : [0, 0];
      toc.push(w ? [name, offset, buf.length, w, h] : [name, offset, buf.length]);
      offset += buf.length;
    }
    const blob = Buffer.concat(entries.map((e) => e[1]));
    const url = hashedName(`kestrune-${pkg}`, '.pack', blob);
    emit(url, blob);
    manifest.packages.push({ name: pkg, url, size: blob.length, sha256: sha256(blob), files: toc });
  }
  for (const [key, file] of [['js', 'kestrune.js'], ['wasm', 'kestrune.wasm']]) {
    const buf = fs.readFileSync(path.join(args.program, file));
    const url = hashedName('kestrune', path.extname(file), buf);
    emit(url, buf);
    manifest.program[key] = { url, size: buf.length, sha256: sha256(buf) };
  }

  // The icon: the first chapter's first tile, as the desktop's (packaging/), quantised.
  const iconRel = '_Kestrune/Sprites/Tile/1.CountryHome/1.png';
  const icon = webFile(args, iconRel, '')[1];
  let page = fs.readFileSync(path.join(args.page, 'index.html'), 'utf8');
  const inline = (marker, text) => {
    if (!page.includes(marker)) fail(`index.html has no ${marker}`);
    page = page.split(marker).join(text);
  };
  inline('<!--icon-->', `<link rel="icon" type="image/png" href="data:image/png;base64,${icon.toString('base64')}">`);
  inline('<!--style-->', `<style>\n${fs.readFileSync(path.join(args.page, 'page.css'), 'utf8')}</style>`);
  // "</" never occurs in the manifest's names; escaped anyway so it cannot end the script.
  const json = JSON.stringify(manifest).replace(/<\//g, '<\\/');
  inline('<!--script-->',
    `<script>\nvar KESTRUNE_MANIFEST = ${json};\n${fs.readFileSync(path.join(args.page, 'page.js'), 'utf8')}</script>`);
  emit('index.html', page);

  const old = `${outDir}.old`;
  fs.rmSync(old, { recursive: true, force: true });
  if (fs.existsSync(outDir)) fs.renameSync(outDir, old);
  fs.renameSync(stage, outDir);
  fs.rmSync(old, { recursive: true, force: true });

  const total = manifest.packages.reduce((n, p) => n + p.size, 0);
  console.log(`pack: ${outDir}: ${manifest.packages.length} packages (${(total / 1e6).toFixed(2)} MB), ` +
    `program ${((manifest.program.js.size + manifest.program.wasm.size) / 1e6).toFixed(2)} MB`);
}

main();
