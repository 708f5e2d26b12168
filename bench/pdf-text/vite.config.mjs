// Bundles the PDF text benchmark for Node; the client's TypeScript is compiled as it is for the program.
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

export default {
  root: here,
  logLevel: "warn",
  build: {
    ssr: true,
    rollupOptions: {
      input: { "pdf-text-bench": resolve(here, "pdf-text-bench.ts") },
      output: {
        entryFileNames: "[name].mjs",
        chunkFileNames: "pdf-text-[name].mjs",
      },
    },
    outDir: process.env.NIVAKHA_BENCH_OUT ?? resolve(here, "../../build/bench"),
    emptyOutDir: false,
    target: "node20",
    minify: false,
  },
};
