// Bundles the print benchmark for Node; the client's TypeScript is compiled as it is for the program.
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

export default {
  root: here,
  logLevel: "warn",
  build: {
    ssr: true,
    rollupOptions: {
      input: { "print-bench": resolve(here, "print-bench.ts") },
      output: {
        entryFileNames: "[name].mjs",
        chunkFileNames: "print-[name].mjs",
      },
    },
    outDir: process.env.NIVAKHA_BENCH_OUT ?? resolve(here, "../../build/bench"),
    emptyOutDir: false,
    target: "node20",
    minify: false,
  },
};
