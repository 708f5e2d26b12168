-- The list of organisation files names each organisation in Gujarati as well
-- as in English, so that the all-organisations home, the users, contacts and
-- backup pages and the access logs can name it in the interface language
-- without opening its books. Like the English name, it follows the books'
-- profile: it is written when an organisation is made or its details are
-- saved, and kept in step when its books are opened. Empty until then; the
-- English name stands in for it.

ALTER TABLE organisation_file ADD COLUMN name_gu TEXT NOT NULL DEFAULT '';
