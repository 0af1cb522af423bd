-- Attached files (driver and staff documents, licence and contract scans, expense receipts, the
-- centre's logo) were stored under the absolute path of the data folder they were first written
-- in, so a database restored on another computer, or into another user's data folder, named files
-- that were not there. They are now stored relative to the attachments folder
-- ("depenses/2025/x.pdf") and found under the attachments folder the database is opened with.
-- dv_attachment_relative (registered on every connection of the program) gives that form for a
-- path lying inside an attachments folder, written on any computer, and leaves any other value as
-- it is: a path elsewhere stays refused when opened.

UPDATE "PERMIS_CONDUIRE" SET scan_recto = dv_attachment_relative(scan_recto)
    WHERE scan_recto IS NOT dv_attachment_relative(scan_recto);
UPDATE "PERMIS_CONDUIRE" SET scan_verso = dv_attachment_relative(scan_verso)
    WHERE scan_verso IS NOT dv_attachment_relative(scan_verso);
UPDATE "CONTRATS_CHAUFFEURS" SET scan = dv_attachment_relative(scan)
    WHERE scan IS NOT dv_attachment_relative(scan);
UPDATE "DOCUMENTS_CHAUFFEURS" SET chemin = dv_attachment_relative(chemin)
    WHERE chemin IS NOT dv_attachment_relative(chemin);
UPDATE "DOCUMENTS_PERSONNEL" SET chemin = dv_attachment_relative(chemin)
    WHERE chemin IS NOT dv_attachment_relative(chemin);
UPDATE "DEPENSES" SET justificatif = dv_attachment_relative(justificatif)
    WHERE justificatif IS NOT dv_attachment_relative(justificatif);
UPDATE "PARAMETRES" SET valeur = dv_attachment_relative(valeur)
    WHERE cle = 'centre.logo' AND valeur IS NOT dv_attachment_relative(valeur);
