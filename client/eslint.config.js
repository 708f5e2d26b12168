import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// The client's folders are layers and imports point down only:
// frame → screens → controls → state → auth → data → domain, text.
const screens = ['books', 'users', 'setup', 'home', 'settings', 'backup', 'contacts'];
const layers = [
  { folders: screens, above: ['frame'] },
  { folders: ['controls'], above: ['frame', ...screens] },
  { folders: ['state'], above: ['frame', ...screens, 'controls'] },
  { folders: ['auth'], above: ['frame', ...screens, 'controls', 'state'] },
  { folders: ['data'], above: ['frame', ...screens, 'controls', 'state', 'auth'] },
  { folders: ['domain', 'text'], above: ['frame', ...screens, 'controls', 'state', 'auth', 'data'] },
];
const layerRules = layers.map(({ folders, above }) => ({
  files: folders.map((f) => `${f}/**/*.{ts,tsx}`),
  ignores: ['**/*.test.{ts,tsx}', '**/*.fixture.ts', 'data/testHost.ts'],
  rules: {
    'no-restricted-imports': [
      'error',
      {
        patterns: above.map((f) => ({
          group: [1, 2, 3].flatMap((depth) => ['../'.repeat(depth) + f, '../'.repeat(depth) + f + '/*']),
          message: `the ${f} folder is above this one: imports point down only (see ARCHITECTURE.md)`,
        })),
      },
    ],
  },
}));

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  ...layerRules,
);
