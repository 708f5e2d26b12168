// Writes the program's icon as a plain SVG file: the logo of
// client/controls/Logo.tsx in the colours the window shows by default (the
// light theme's teal skin). The logo's shapes take their colours from
// style classes; here each class becomes the attributes it stands for.
//
//   node logo-icon.mjs <client folder> <out.svg>
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [clientDir, out] = process.argv.slice(2);
if (!clientDir || !out) {
  console.error('usage: node logo-icon.mjs <client folder> <out.svg>');
  process.exit(2);
}
const read = (file) => readFileSync(path.join(clientDir, file), 'utf8');

function fail(message) {
  console.error(`logo-icon: ${message}`);
  process.exit(1);
}

// The custom properties of the one rule whose selectors are exactly those given.
function customProperties(css, selectors) {
  for (const rule of css.matchAll(/([^{}]+)\{([^}]*)\}/g)) {
    const list = rule[1]
      .replace(/\/\*[\s\S]*?\*\//g, '')
      .split(',')
      .map((s) => s.trim().replace(/"/g, "'"));
    if (list.length === selectors.length && selectors.every((s) => list.includes(s))) {
      return Object.fromEntries(
        [...rule[2].matchAll(/(--[\w-]+)\s*:\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]),
      );
    }
  }
  return fail(`no rule for ${selectors.join(', ')}`);
}

// The declarations of the rule for one class, e.g. .logo-tile.
function classDeclarations(css, name) {
  const rule = css.match(new RegExp(`(?:^|\\n)\\.${name}\\s*\\{([^}]*)\\}`));
  if (!rule) fail(`no rule for .${name}`);
  return [...rule[1].matchAll(/([\w-]+)\s*:\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]);
}

const tokens = read('assets/styles/tokens.css');
const colours = {
  ...customProperties(tokens, [':root']),
  ...customProperties(tokens, [':root', ":root[data-skin='teal']"]),
};
const styles = read('assets/styles/base.css');
const resolve = (value) =>
  value.replace(/var\((--[\w-]+)\)/g, (_, name) => colours[name] ?? fail(`no value for ${name}`));

const logo = read('controls/Logo.tsx');
const svg = logo.match(/<svg\b([^>]*)>([\s\S]*?)<\/svg>/);
if (!svg) fail('no <svg> in Logo.tsx');
const viewBox = svg[1].match(/viewBox="([^"]+)"/)?.[1] ?? fail('the logo has no viewBox');

const kebab = (name) => name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);
const shapes = [...svg[2].matchAll(/<(\w+)\b([^>]*?)\/>/g)].map(([, tag, attributes]) => {
  const parts = [];
  for (const [, name, value] of attributes.matchAll(/([\w-]+)="([^"]*)"/g)) {
    if (name === 'className') {
      for (const [property, declared] of classDeclarations(styles, value)) {
        parts.push(`${property}="${resolve(declared)}"`);
      }
    } else {
      parts.push(`${kebab(name)}="${value}"`);
    }
  }
  return `  <${tag} ${parts.join(' ')}/>`;
});
if (shapes.length === 0) fail('the logo has no shapes');

const [, , width, height] = viewBox.split(/\s+/);
writeFileSync(
  out,
  `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="${viewBox}">\n` +
    `${shapes.join('\n')}\n</svg>\n`,
);
