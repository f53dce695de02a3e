// ESLint's recommended rules for the live page's script. The page loads it as a classic
// script (not a module) in a browser: these are the browser's names it uses. CommonJS, so
// that @eslint/js is found through NODE_PATH in the build's web-tools folder.
'use strict';
const js = require('@eslint/js');

module.exports = [
  js.configs.recommended,
  {
    files: ['app.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {
        document: 'readonly',
        fetch: 'readonly',
        location: 'readonly',
        setInterval: 'readonly',
        URLSearchParams: 'readonly',
        window: 'readonly',
      },
    },
  },
  {
    files: ['eslint.config.js'],
    languageOptions: {
      sourceType: 'commonjs',
      globals: { module: 'writable', require: 'readonly' },
    },
  },
];
