import { defineConfig } from 'vite';

// The bundle is served by the host from app://, so every asset path is relative.
export default defineConfig({
  base: './',
  root: 'assets',
  publicDir: false,
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
  },
  oxc: {
    jsx: { runtime: 'automatic' },
  },
});
